## Usage: octave-cli check_octave_package.m TARBALL PACKAGE_NAME "MODULE..." HOST_TEST_FILE...
## Installs the package (pkg install -local, so HOME should be a fresh folder), loads it, checks
## what pkg, citation and news read of it, that help finds the help text, runs the host-level
## test files against the installed functions and the package's own %! tests, counting passes
## and failures itself (pkg test reports but always exits 0). Exits 1 on any failure; the
## package stays installed.
args = argv ();
[tarball, name, modules, host_tests] = deal (args{1}, args{2}, strsplit (args{3}), args(4:end));
warning ("off", "Octave:shadowed-function");
pkg ("install", "-local", tarball);
pkg ("load", name);
passed = 0;  failed = 0;
function [passed, failed] = count (passed, failed, ok, what)
  if (ok)
    passed++;
  else
    failed++;
    printf ("FAIL: %s\n", what);
  endif
endfunction
## What pkg and citation read from DESCRIPTION and CITATION.
installed = pkg ("list", name){1};
description = evalc (sprintf ("pkg describe -verbose %s", name));
[passed, failed] = count (passed, failed,
                          ! isempty (regexp (description, "Depends on:\\s+octave >= \\d", "once")),
                          "pkg describe -verbose shows the Octave the package depends on");
cited = evalc (sprintf ("citation %s", name));
[passed, failed] = count (passed, failed,
                          ! isempty (strfind (cited, ["version " installed.version])),
                          "citation names the installed version");
## What news shows: the package's NEWS, which pkg installs from the tarball.
try
  shown = evalc (sprintf ("news %s", name));
catch refused
  shown = refused.message;
end_try_catch
[passed, failed] = count (passed, failed,
                          ! isempty (strfind (shown, [name " " installed.version])),
                          sprintf ("news %s shows the installed version's changes: %s", name,
                                   shown(1:min (end, 200))));
for module = modules
  [passed, failed] = count (passed, failed,
                            ! isempty (strfind (which (module{1}), [module{1} ".oct"])),
                            sprintf ("%s is the package's compiled function", module{1}));
  text = help (module{1});
  [passed, failed] = count (passed, failed, ! isempty (strfind (text, [module{1} ":"])),
                            sprintf ("help %s shows the help text", module{1}));
  ## The package's own tests, in the help file beside the module.
  [n, total] = test (module{1}, "quiet", stdout);
  [passed, failed] = count (passed, failed, total > 0 && n == total,
                            sprintf ("test %s: %d of %d", module{1}, n, total));
endfor
for i = 1:numel (host_tests)
  [n, total] = test (host_tests{i}, "quiet", stdout);
  [passed, failed] = count (passed, failed, total > 0 && n == total,
                            sprintf ("%s: %d of %d", host_tests{i}, n, total));
endfor
## pkg test always succeeds, so its report is read: nothing fails and every file has tests. It
## writes its log into the working folder, the fresh home.
cd (getenv ("HOME"));
report = evalc (sprintf ("pkg test %s", name));
clean = ! isempty (regexp (report, "FAIL\\s+0\\n", "once")) ...
        && ! isempty (regexp (report, "\\n0 \\(of [1-9]\\d*\\) \\.m files have no tests", "once"));
[passed, failed] = count (passed, failed, clean,
                          sprintf ("pkg test %s: every file tested, none failing:\n%s", name, report));
## The example the package installs, beside its functions but off the path.
example = fullfile (installed.dir, "examples", "first_steps.m");
[passed, failed] = count (passed, failed, exist (example, "file") == 2,
                          sprintf ("the package installs %s", example));
readme = fullfile (installed.dir, "doc", "README");
[passed, failed] = count (passed, failed, exist (readme, "file") == 2,
                          sprintf ("the package installs its README as %s", readme));
printf ("%d passed, %d failed\n", passed, failed);
exit (double (failed > 0));
