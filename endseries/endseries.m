## -*- texinfo -*-
## @deftypefn {} {[@var{A}, @var{B}, @var{C}, @var{D}] =} endseries (@var{first}, @var{p})
## End-point series of a Legendre mode vector.
##
## @var{p} is a real double array whose first 14 stored elements are the amplitudes
## p_0 @dots{} p_13 of the Legendre modes of degree 1 to 14; further elements are ignored.  The
## shape of @var{p} does not matter: a matrix is read in storage order, so a matrix of several
## mode vectors is not read vector by vector (pass one vector a call).  @var{first} exists for
## the calling convention of this family of functions and is never read: pass any value, for
## example 0.  This text counts entries from 0, the host from 1: p_k is p(k+1) (p_0 is p(1), p_13
## is p(14)), and F_j of a row F below is F(j+1).
##
## Each result is a 1-by-8 row of scaled coefficients F_j = j! [sigma^j] F in the end variable
## sigma = (1 - t^2)/2, j = 0 @dots{} 7:
##
## @table @var
## @item A
## the odd-degree part of the mode function integrated from t = 1, with its nonlinear
## corrections (order weight at most 16);
## @item B
## the even-degree part (weight at most 16);
## @item C
## the double integral of the even-degree part (weight at most 14);
## @item D
## series A at the other end, t = -1.
## @end table
##
## The four rows are the expansions, for a large parameter s, of the transfer matrix of
## psi'' = (s^2 + u/4) psi over [-1, 1].  Fewer outputs may be requested:
## @code{a = endseries (0, p)} returns just the row of A.
##
## Accuracy: where every one of the 14 entries is 0 or has a magnitude from 2^-150 to 2^150,
## every coefficient is the exact value of its polynomial at the given doubles, rounded to the
## nearest double (ties to even), and +0 where that value is 0: the same bits on every host.
## Otherwise (a NaN, an infinity, or an entry outside that range) each coefficient is one sum of
## integer multiples of products divided once, within a few units of rounding of the sum of its
## terms' magnitudes, and a NaN or infinite entry reaches exactly the coefficients whose terms
## hold it.  A_0, C_0, C_1 and D_0 are +0 for every input.
##
## Example:
## @example
## [A, B, C, D] = endseries (0, [1, zeros(1, 13)]);
## A  @result{}  0  -1/2  -1/24  0  1/48  1/1152  0  -1/2304
## @end example
##
## Errors: endseries:notEnoughInputs (fewer than 2 inputs), endseries:tooManyInputs (more than
## 2 inputs), endseries:tooManyOutputs (more than 4), endseries:notRealDouble and
## endseries:tooFewValues (@var{p} must be a real, full double array of at least 14 values);
## endseries:contractedBuild refuses every call of a module built with floating-point
## contraction (fused multiply-adds), which would change its results.
## @end deftypefn

%!test
%! [A, B, C, D] = endseries (0, [1, zeros(1, 13)]);
%! assert (A, [0, -1/2, -1/24, 0, 1/48, 1/1152, 0, -1/2304], eps);
%! assert (D, [0, 1/2, -1/24, 0, -1/48, 139/160160, 0, 1/2304], eps);
%! assert ([B; C], [0, -1/24, -7/24, 0, 1/1152, 13/1152, 0, 0; 0, 0, 0, -1/24, 0, 0, 1/1152, 0], eps);
%!test
%! assert (endseries ({}, reshape ([zeros(1, 12), 1, 0], 2, 7)),
%!         [0, -1/2, 45, -3825/2, 48450, -1526175/2, 7020405, -58503375/2]);
%!error <at least 14 values> endseries (0, zeros (1, 13))
%!error <needs 2 inputs> endseries (0)
%!error <real, full double> endseries (0, single (zeros (1, 14)))

%!demo
%! % The four rows for a mode vector p = a*v of growing amplitude a.  Each coefficient is
%! % a polynomial in a: the linear part, then corrections of order 2 to 5, so on log
%! % axes each order is a line of its own slope.  Flipping the sign of p separates the
%! % even orders from the odd ones; the linear part is the slope at a tiny amplitude.
%! v = 0.5 .^ (0:13);
%! a = [1e-6, logspace(-3, 0, 31)];
%! odd = zeros (32, numel (a));
%! even = zeros (32, numel (a));
%! for i = 1:numel (a)
%!   [A, B, C, D] = endseries (0, a(i) * v);
%!   [Am, Bm, Cm, Dm] = endseries (0, -a(i) * v);
%!   odd(:, i) = ([A, B, C, D] - [Am, Bm, Cm, Dm])' / 2;
%!   even(:, i) = ([A, B, C, D] + [Am, Bm, Cm, Dm])' / 2;
%! end
%! linear = odd(:, 1) / a(1) * a;
%! largest = @(X) max (abs (X(:, 2:end)), [], 1);   % over all 32 coefficients
%! loglog (a(2:end), [largest(linear); largest(even); largest(odd - linear)], ...
%!         'LineWidth', 1.5);
%! % Room above the lines, so that none runs along the frame, and below them for the
%! % legend, in the free corner under the steepest line; a tick every 100-fold.
%! ylim ([1e-10, 1e6]);
%! set (gca, 'YTick', 10 .^ (-10:2:6));
%! grid on;
%! xlabel ('amplitude a of the mode vector p = a v, v_k = 0.5^k');
%! ylabel ('largest |coefficient|');
%! legend ('linear part (slope 1)', 'orders 2, 4 (slope 2)', 'orders 3, 5 (slope 3)', ...
%!         'Location', 'southeast');
%! title ('endseries: the orders of the four rows');
%! k = find (a >= 0.1, 1);
%! fprintf ('At a = %.2g the corrections are %.2g of the linear part.\n', a(k), ...
%!          max (abs (odd(:, k) + even(:, k) - linear(:, k))) / max (abs (linear(:, k))));
