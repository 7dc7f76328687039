## Usage: octave-cli run_test_file.m MODULE_DIR TEST_FILE
## Runs the %! blocks of TEST_FILE with the modules of MODULE_DIR first on the path; exits
## with status 1 unless every block passes.
args = argv ();
## The module named legendre deliberately takes the place of Octave's own function.
warning ("off", "Octave:shadowed-function");
addpath (args{1});
[passed, total] = test (args{2}, "quiet", stdout);
printf ("%d passed, %d failed\n", passed, total - passed);
exit (double (total == 0 || passed != total));
