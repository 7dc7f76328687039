## The demo: calls each module on an example and prints the results.
## Usage: octave-cli scripts/demo.m MODULE_DIR
## The module named legendre takes the place of Octave's own function of that name.
warning ("off", "Octave:shadowed-function");
addpath (argv (){1});

printf ("Shifted Legendre polynomials P_0 ... P_4 at x = 0, 0.25, 0.5, 1:\n");
disp (legendre ([0 0.25 0.5 1], 4));

p = [0.3, 0.2, zeros(1, 12)];
printf ("\nEnd-point series of the mode vector p = [0.3 0.2 0 ... 0]:\n");
[A, B, C, D] = endseries (0, p);
printf ("  A = %s\n  B = %s\n  C = %s\n  D = %s\n", mat2str (A, 6), mat2str (B, 6), ...
        mat2str (C, 6), mat2str (D, 6));

q = [0.3, 0.2, zeros(1, 14)];
[E, k] = endresid (0, q);
printf ("\nTruncation-error measure of those series (16 modes): E = %.6g (second result %d)\n", E, k);
