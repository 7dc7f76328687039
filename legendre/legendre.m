## -*- texinfo -*-
## @deftypefn {} {@var{P} =} legendre (@var{x}, @var{N})
## Shifted Legendre polynomials P_0 @dots{} P_N of t = 2x - 1 at the points @var{x}.
##
## @var{x} is a real double array of points, usually in [0, 1].  The number of points n is its
## column count, and the points are its first n stored values: a row of n points gives n rows,
## but a column vector counts as one point (its first value), and of a matrix only the first n
## stored values are used.  @var{N} is the degree: only its first element counts, of any real
## numeric class, and the table has trunc(N + 1) columns.  Row i of @var{P} holds
## P_0(2x_i - 1), @dots{}, P_N(2x_i - 1), computed by Bonnet's recurrence
## P_(j+1) = ((2j+1) t P_j - j P_(j-1)) / (j+1).  Degrees count from 0, columns from 1: P_k is
## column k+1, P(i, k+1) = P_k(2x_i - 1).
##
## Example:
## @example
## legendre ([0 0.25 1], 3)
## @result{}  1.0000  -1.0000   1.0000  -1.0000
##     1.0000  -0.5000  -0.1250   0.4375
##     1.0000   1.0000   1.0000   1.0000
## @end example
##
## Errors: legendre:notEnoughInputs, legendre:tooManyInputs (more than 2 inputs: see below),
## legendre:tooManyOutputs; for the points
## legendre:notRealDouble, legendre:tooFewValues (a matrix with columns but no rows) and
## legendre:tooManyPoints (more than 2^31 - 1 columns); for the degree legendre:notRealNumeric,
## legendre:emptyInput and legendre:badDegree (N must be finite with -2 < N < 2^31 - 1);
## legendre:contractedBuild refuses every call of a module built with floating-point contraction
## (fused multiply-adds), which would change its results.
##
## This function takes the place of the host's own @code{legendre (@var{n}, @var{x},
## @var{normalization})} (Octave's and MATLAB's) while its folder is on the path (in Octave, while
## its package is loaded), and refuses a call of that form with legendre:tooManyInputs rather
## than tabulate its inputs.  @code{rmpath} of the folder (in Octave, @code{pkg unload
## legendremodes}) brings the host's own back.
## @end deftypefn

%!assert (legendre ([0 0.25 1], 3), [1 -1 1 -1; 1 -0.5 -0.125 0.4375; 1 1 1 1])
%!assert (legendre ([0.25; 9; 9], 2), [1, -0.5, -0.125])
%!assert (size (legendre ([0.1 0.2], -0.5)), [2 0])
%!error <must be finite> legendre (0.5, NaN)
%!error <needs 2 inputs> legendre (0.5)

%!demo
%! % P_0 ... P_5 on [0, 1] from one call: one row per point, one column per degree.
%! % The points go in as a row (a column would count as a single point).
%! N = 5;
%! x = linspace (0, 1, 201);
%! P = legendre (x, N);
%! plot (x, P, 'LineWidth', 1.5);
%! % Every P_k lies in [-1, 1] and P_0 is 1: a margin keeps it off the top of the frame.
%! ylim ([-1.1, 1.1]);
%! grid on;
%! xlabel ('x');
%! ylabel ('P_k(2x - 1)');
%! legend (arrayfun (@(k) sprintf ('P_%d', k), 0:N, 'UniformOutput', false), ...
%!         'Location', 'eastoutside');
%! title ('legendre (x, 5): P_0 ... P_5 of t = 2x - 1');
%! % At x = 0 the degrees alternate 1, -1, 1, ...; at x = 1 all are 1.
%! disp (P([1, end], :))
