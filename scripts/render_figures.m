## Usage: octave-cli --no-gui scripts/render_figures.m MODULE_DIR OUT_DIR MODULE...
## Prints the figure of each named function's demo and of examples/first_steps.m to
## OUT_DIR/<name>.png (the pictures of the README, doc/figures), without a display: gnuplot
## draws them.
args = argv ();
if (numel (args) < 3)
  error ("usage: octave-cli scripts/render_figures.m MODULE_DIR OUT_DIR MODULE...");
endif
[modules, out] = deal (args{1:2});
top = fileparts (fileparts (mfilename ("fullpath")));
## The module named legendre deliberately takes the place of Octave's own function.
warning ("off", "Octave:shadowed-function");
addpath (modules);
addpath (fullfile (top, "tests", "octave"));
if (! isfolder (out) && ! mkdir (out))
  error ("cannot create %s", out);
endif
## argv is a column, and a for loop over a column runs once: so the loop is over the indices.
for i = 3:numel (args)
  files = print_demo_figures (args{i}, out, args{i});
  printf ("wrote %s\n", files{:});
endfor
files = print_demo_figures (fullfile (top, "examples", "first_steps.m"), out, "first_steps");
printf ("wrote %s\n", files{:});
