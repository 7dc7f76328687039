## files = print_demo_figures (what, folder, name)
## Runs the %!demo blocks of the compiled function WHAT, or the script file WHAT (a name ending
## in .m), and prints the figure each block leaves to FOLDER: NAME.png for the first block,
## NAME_2.png and so on for the others (640x400 pixels).  Returns the names of the files.
##
## The figures stay invisible and gnuplot draws them, so no display is needed.  It fails on
## code that MATLAB could not parse (the demos and the examples are for both hosts), on any
## warning that is on while a block runs or its figure prints, on a block that draws no figure,
## and on a line that touches the top or the bottom of its axes.
function files = print_demo_figures (what, folder, name)
  if (numel (what) > 2 && strcmp (what(end-1:end), ".m"))
    blocks = {fileread(what)};
  else
    blocks = demo_blocks (what);
  endif
  ## gnuplot is chosen on purpose: it prints without a display, and to PNG through cairo,
  ## which needs no Ghostscript.
  warnings = warning ();
  warning ("off", "Octave:gnuplot-graphics");
  warning ("off", "print:nogs");
  graphics_toolkit ("gnuplot");
  ## Invisible, and with the font of a small picture, so that the layout allows for it.
  defaults = {"defaultfigurevisible", "defaultaxesfontsize", "defaulttextfontsize"};
  saved = get (0, defaults);
  set (0, defaults, {"off", 9, 9});
  files = cell (1, numel (blocks));
  ## Every warning that is on is an error while a block runs and its figure prints, so that the
  ## first one stops it with the warning's identifier and text; those that are off stay off.
  ## lastwarn cannot tell them apart: it keeps only the last warning, and Octave 11 records
  ## there a warning that is off too (its own plotting code concatenates mixed strings, with
  ## Octave:mixed-string-concat off).  The cleanup below restores every state.
  quiet = warning ();
  loud = quiet;
  [loud(strcmp ({quiet.state}, "on")).state] = deal ("error");
  unwind_protect
    for i = 1:numel (blocks)
      close all;
      define_block (blocks{i}, what);
      warning (loud);
      __demo_block__ ();
      figure_handle = get (0, "currentfigure");
      if (isempty (figure_handle))
        error ("print_demo_figures:noFigure", "%s draws no figure", what);
      endif
      check_margins (figure_handle, what);
      files{i} = fullfile (folder, [name, png_suffix(i)]);
      print (figure_handle, files{i}, "-dpngcairo", "-S640,400");
      warning (quiet);
    endfor
  unwind_protect_cleanup
    close all;
    clear __demo_block__;
    set (0, defaults, saved);
    warning (warnings);
  end_unwind_protect
endfunction

## The demo blocks of a compiled function, read from the help file beside it: without that
## check a missing help file would fall through to another function's file of the same name
## (legendre has one in Octave itself).
function blocks = demo_blocks (name)
  compiled = which (name);
  help_file = file_in_loadpath ([name, ".m"]);
  if (exist (name) != 3 || ! strcmp (fileparts (help_file), fileparts (compiled)))
    error ("print_demo_figures:notFound", "%s is not a compiled function with its help file",
           name);
  endif
  [code, idx] = test (name, "grabdemo");
  if (isempty (idx))
    error ("print_demo_figures:noDemo", "%s has no demo", name);
  endif
  blocks = arrayfun (@(i) code(idx(i):idx(i+1)-1), 1:numel (idx) - 1, "uniformoutput", false);
endfunction

## Refuses a line that runs along or beyond the top or the bottom of its axes: within 2% of
## the height of the frame (a few pixels) a curve reads as the frame itself.  On a log axis
## that height is in decades.  Only y counts, as a curve over its whole domain in x ends on
## the side frames by design.
function check_margins (figure_handle, what)
  for ax = findobj (figure_handle, "type", "axes", "-not", "tag", "legend")'
    logarithmic = strcmp (get (ax, "yscale"), "log");
    scale = @(y) y;
    if (logarithmic)
      scale = @log10;
    endif
    limits = scale (get (ax, "ylim"));
    margin = 0.02 * diff (limits);
    for line = findobj (ax, "type", "line")'
      y = get (line, "ydata");
      y = scale (y(isfinite (y) & (! logarithmic | y > 0)));
      if (! isempty (y) && (min (y) < limits(1) + margin || max (y) > limits(2) - margin))
        error ("print_demo_figures:onFrame",
               "%s: a line reaches the top or the bottom of its axes: set ylim with a margin",
               what);
      endif
    endfor
  endfor
endfunction

## Defines the function __demo_block__ running CODE in a workspace of its own, as demo does,
## after refusing what MATLAB would not run: Octave's comment character, double-quoted
## strings, its operators (!, ++, +=, ...), its end keywords and printf.  Octave's own parser
## warns of only some of these.
function define_block (code, what)
  ## Single-quoted strings and comments go first; a quote after a value is a transpose.
  bare = regexprep (code, {"(?<![\\w)\\]}.'])'([^'\\n]|'')*'", '%[^\n]*'}, "");
  keywords = 'endif|endfor|endwhile|endswitch|endfunction|end_try_catch|unwind_protect|printf';
  extension = regexp (bare, ['[#"!]|\+\+|[-+*/]=|\*\*|\\\s*\n|\<(', keywords, ')\>'], "match",
                      "once");
  if (! isempty (extension))
    error ("print_demo_figures:octaveOnly", "%s uses Octave's '%s', which MATLAB lacks",
           what, strtrim (extension));
  endif
  eval (sprintf ("function __demo_block__ ()\n%s\nend", code));
endfunction

function suffix = png_suffix (i)
  suffix = ".png";
  if (i > 1)
    suffix = sprintf ("_%d.png", i);
  endif
endfunction
