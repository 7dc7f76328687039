## Usage: octave-cli demos_test.m MODULE_DIR MODULE...
##    or: octave-cli --eval 'pkg load legendremodes; demo_modules = {"endseries", ...};
##                           source ("tests/octave/demos_test.m")'
## Runs the demo of every function named and the script examples/first_steps.m without a
## display, prints each figure to a temporary PNG and checks that it shows a plot.  With an
## empty MODULE_DIR, or when sourced, the functions are the ones already on the path (a loaded
## package).  Exits with status 1 on any error, on any warning and on a blank figure.
here = fileparts (mfilename ("fullpath"));
## The module named legendre deliberately takes the place of Octave's own function.
warning ("off", "Octave:shadowed-function");
if (strcmp (program_name (), "demos_test.m"))
  args = argv ();
  if (! isempty (args{1}))
    addpath (args{1});
  endif
  demo_modules = args(2:end)(:).';   ## argv is a column
endif
addpath (here);
runs = [demo_modules, {fullfile(fileparts (fileparts (here)), "examples", "first_steps.m")}];
names = [demo_modules, {"first_steps"}];
folder = tempname ();
mkdir (folder);
failed = 0;
unwind_protect
  for i = 1:numel (runs)
    try
      files = print_demo_figures (runs{i}, folder, names{i});
      for j = 1:numel (files)
        ## A plot has a background and more; its lines are coloured, the frame is grey.
        image = imread (files{j});
        colours = unique (reshape (image, [], size (image, 3)), "rows");
        if (rows (colours) < 2 || all (colours(:, 1) == colours(:, 2)
                                       & colours(:, 2) == colours(:, end)))
          error ("%s is blank or has no coloured line", files{j});
        endif
      endfor
    catch err
      failed++;
      printf ("FAIL %s: %s\n", names{i}, err.message);
    end_try_catch
  endfor
unwind_protect_cleanup
  confirm_recursive_rmdir (false);
  rmdir (folder, "s");
end_unwind_protect
printf ("%d of %d figures drawn\n", numel (runs) - failed, numel (runs));
exit (double (failed > 0));
