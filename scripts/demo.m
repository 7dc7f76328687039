## The demo: calls each module on an example and prints the results.
## Usage: octave-cli scripts/demo.m MODULE_DIR
## The module named legendre takes the place of Octave's own function of that name.
warning ("off", "Octave:shadowed-function");
addpath (argv (){1});

printf ("Shifted Legendre polynomials P_0 ... P_4 at x = 0, 0.25, 0.5, 1:\n");
disp (legendre ([0 0.25 0.5 1], 4));
