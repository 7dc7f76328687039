## The rows of endseries against the transfer matrix they expand, integrated by lsode.
##
## The four rows are, by their definition, the expansions in z = 1/(2s) of the entries of the
## transfer matrix T of psi'' = (s^2 + u/4) psi over [-1, 1], u the mode function:
##
##   2 e^(-2s) T11     = 1 + sum_{m>=1} alpha_m z^(m+1)     (row A)
##   2 e^(-2s) T22     = 1 + sum_{m>=1} delta_m z^(m+1)     (row D)
##   2s e^(-2s) T12    = 1 + sum_{m>=2} gamma_m z^m         (row C)
##   (2/s) e^(-2s) T21 = 1 + sum_{m>=0} beta_m z^(m+2)      (row B)
##
## where x_m = m! [h^m] of a series in the end distance h = 1 - t, and a row holds the scaled
## coefficients F_j = sum_{m<=j} c(j, m) x_m.  This script turns the rows back into those four
## normalized entries and compares them with a direct integration (lsode's Adams method,
## relative and absolute tolerance 1e-13 and 1e-15).  Run it with the package loaded (or the
## modules' folder on the path):
##
##   octave-cli transfer_matrix.m

1;  # a script file, not a function file

## c(j, m) = j! [sigma^j] h^m / m!, with h = 1 - sqrt(1 - 2 sigma): the part of the Taylor
## coefficient m! [h^m] in the scaled coefficient j! [sigma^j], j and m from 0.
function c = conversion_factor (j, m)
  if (m == 0 || m > j)
    c = double (j == m);
  else
    c = factorial (2*j - m - 1) / (2^(j - m) * factorial (j - m) * factorial (m - 1));
  endif
endfunction

## x_0 ... x_7 of a row of scaled coefficients: c is lower triangular with a unit diagonal, so
## each x_j follows from F_j and the x_m before it.
function x = taylor_coefficients (row)
  x = zeros (1, numel (row));
  for j = 0:numel (row) - 1
    x(j+1) = row(j+1);
    for m = 0:j - 1
      x(j+1) -= conversion_factor (j, m) * x(m+1);
    endfor
  endfor
endfunction

## The four normalized entries, from the rows of endseries at z = 1/(2s).
function entries = expanded_entries (p, s)
  [A, B, C, D] = endseries (0, p);
  alpha = taylor_coefficients (A);
  beta = taylor_coefficients (B);
  gamma = taylor_coefficients (C);
  delta = taylor_coefficients (D);
  z = 1 / (2*s);
  m = 0:7;
  entries = [1 + sum(alpha(2:end) .* z .^ (m(2:end) + 1)), ...
             1 + sum(delta(2:end) .* z .^ (m(2:end) + 1)), ...
             1 + sum(gamma(3:end) .* z .^ m(3:end)), ...
             1 + sum(beta .* z .^ (m + 2))];
endfunction

## The four normalized entries by direct integration over t from -1 to 1.  psi grows like
## e^(s (t + 1)), so the integration follows phi = e^(-s (t + 1)) psi, of size 1:
## phi'' = -2 s phi' + (u/4) phi.
function entries = integrated_entries (p, s)
  lsode_options ("integration method", "adams");
  lsode_options ("relative tolerance", 1e-13);
  lsode_options ("absolute tolerance", 1e-15);
  u = @(t) legendre ((t + 1) / 2, numel (p))(2:end) * p(:);
  rhs = @(y, t) [y(2); -2*s*y(2) + u(t)/4*y(1)];
  ## psi(-1) = phi(-1) and psi'(-1) = s phi(-1) + phi'(-1).
  first = lsode (rhs, [1; -s], [-1; 1])(end, :);   # psi(-1) = 1, psi'(-1) = 0: T11 and T21
  second = lsode (rhs, [0; 1], [-1; 1])(end, :);   # psi(-1) = 0, psi'(-1) = 1: T12 and T22
  ## psi(1) = e^(2s) phi(1) and psi'(1) = e^(2s) (s phi(1) + phi'(1)).
  entries = [2 * first(1), 2 * (s * second(1) + second(2)), 2 * s * second(1), ...
             2 * (first(1) + first(2) / s)];
endfunction

vectors = [0.3, 0.2; 1.0, 0.5];
parameters = [5, 10, 20, 40];
printf ("The largest difference of the four normalized entries, rows against integration:\n");
printf ("p_0  p_1%s\n", sprintf ("%11s", arrayfun (@(s) sprintf ("s = %d", s), parameters,
                                                    "UniformOutput", false){:}));
for i = 1:rows (vectors)
  p = [vectors(i, :), zeros(1, 12)];
  differences = arrayfun (@(s) max (abs (expanded_entries (p, s) - integrated_entries (p, s))),
                          parameters);
  printf ("%.1f  %.1f%s\n", vectors(i, :), sprintf ("%11.1e", differences));
endfor
p = [vectors(1, :), zeros(1, 12)];
s = 10;
printf ("\nAt s = %d, p_0 = %.1f, p_1 = %.1f:\n", s, vectors(1, :));
printf ("%-16s %16s %16s\n", "entry", "from the rows", "integrated");
names = {"2 e^-2s T11", "2 e^-2s T22", "2s e^-2s T12", "(2/s) e^-2s T21"};
rows_entries = expanded_entries (p, s);
direct = integrated_entries (p, s);
for k = 1:4
  printf ("%-16s %16.13f %16.13f\n", names{k}, rows_entries(k), direct(k));
endfor
