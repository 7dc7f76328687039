## Octave reads the help and the tests of a compiled function from an .m file beside it, and pkg
## installs .m files apart from compiled ones: move each help file next to its module. In one
## folder the compiled function takes precedence over the .m file of the same name.
function post_install (desc)
  modules = glob (fullfile (desc.archprefix, "*", "*.oct"));
  if (isempty (modules))
    error ("post_install: no compiled modules under %s", desc.archprefix);
  endif
  for i = 1:numel (modules)
    [folder, name] = fileparts (modules{i});
    help_file = fullfile (desc.dir, [name ".m"]);
    if (exist (help_file, "file"))
      [status, message] = movefile (help_file, folder);
      if (! status)
        error ("post_install: cannot move %s: %s", help_file, message);
      endif
    endif
  endfor
endfunction
