## -*- texinfo -*-
## @deftypefn {} {[@var{E}, @var{k}] =} endresid (@var{first}, @var{q})
## Truncation-error measure of the end-point series of @code{endseries}.
##
## @var{q} is a real double array whose first 16 stored elements are the amplitudes
## q_0 @dots{} q_15 of the Legendre modes of degree 1 to 16; further elements are ignored.  The
## shape of @var{q} does not matter: a matrix is read in storage order, so a matrix of several
## mode vectors is not read vector by vector (pass one vector a call).  @var{first} exists for
## the calling convention of this family of functions and is never read: pass any value, for
## example 0.  This text counts entries from 0, the host from 1: q_k is q(k+1) (q_0 is q(1), q_15
## is q(16), so T_B below starts with 0.05 |q(16)|).
##
## @var{E} is the largest of |r_A|, |r_B|, |r_D|, 2|r_C| and three tolerance terms.  r_X adds
## up the terms of series X that lie in the two order weights just above its budget, weighted
## by w_k, about 1/(2k+1)!! (from w_3 on fixed decimals, not the exact fractions).  The
## tolerance terms stand for what even those terms leave out:
##
## @example
## T_A = 0.003 |q_14| + 2e-5 q_6^2 + 2e-5 q_2 |q_9| + 2e-5 |q_1 q_10| + 6e-6 |q_4 q_7| + 4e-6 |q_3 q_8|
## T_B = 0.05 |q_15| + 2e-4 q_6^2
## T_C = 2e-4 |q_13| + 1e-5 q_5^2
## @end example
##
## (q_2 keeps its sign in T_A, which may therefore be negative.)  Comparisons are ordered: a
## NaN |r_B| makes @var{E} NaN, any other NaN candidate is passed over.  @var{k} is the
## constant 15, the same for every call; it is part of the calling convention and carries no
## information about @var{q}.
##
## Example:
## @example
## endresid (0, [zeros(1, 15), 1])   @result{} 0.05
## @end example
##
## Errors: endresid:notEnoughInputs (fewer than 2 inputs), endresid:tooManyInputs (more than 2
## inputs), endresid:tooManyOutputs (more than 2), endresid:notRealDouble and
## endresid:tooFewValues (@var{q} must be a real, full double array of at least 16 values);
## endresid:contractedBuild refuses every call of a module built with floating-point
## contraction (fused multiply-adds), which would change its results.
## @end deftypefn

%!test
%! [E, k] = endresid (0, zeros (1, 16));
%! assert ([E, k], [0, 15]);
%!assert (endresid (0, [zeros(1, 15), 1]), 0.05)
%!assert (endresid (0, [zeros(1, 14), 1, 0]), 0.003)
%!assert (endresid (0, [zeros(1, 5), 1, zeros(1, 10)]), 8.22707e-5, 0.5e-10)
%!error <at least 16 values> endresid (0, zeros (1, 15))
%!error <at most 2 outputs> [a, b, c] = endresid (0, zeros (1, 16))

%!demo
%! % Are 14 modes enough?  endresid estimates what the cut series of endseries leave
%! % out, the modes 15 and 16 that endseries does not see included.  Here the modes
%! % decay like q_k = a*r^k: the faster they decay, the smaller the error measure E.
%! % Where E is below the level you accept, the 14-mode series can be trusted.
%! tolerance = 1e-6;
%! r = linspace (0.1, 0.9, 41);
%! a = [1, 0.1];
%! E = zeros (numel (r), numel (a));
%! for j = 1:numel (a)
%!   for i = 1:numel (r)
%!     E(i, j) = endresid (0, a(j) * r(i) .^ (0:15));
%!   end
%! end
%! semilogy (r, E, 'LineWidth', 1.5);
%! hold on;
%! semilogy ([r(1), r(end)], [tolerance, tolerance], 'k--');
%! hold off;
%! % The smallest E lies near 1e-12: a margin below keeps that end off the frame.
%! ylim ([1e-14, 1e2]);
%! set (gca, 'YTick', 10 .^ (-14:2:2));
%! grid on;
%! xlabel ('decay ratio r of the modes q_k = a r^k');
%! ylabel ('error measure E');
%! legend ('a = 1', 'a = 0.1', sprintf ('accepted level %g', tolerance), ...
%!         'Location', 'southeast');
%! title ('endresid: are 14 modes enough?');
%! for j = 1:numel (a)
%!   fprintf ('a = %g: E <= %g up to r = %.2f\n', a(j), tolerance, ...
%!            max (r(E(:, j) <= tolerance)));
%! end
