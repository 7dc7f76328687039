% First steps with endseries, endresid and legendre, for GNU Octave and MATLAB.
%
% Put the functions on the path first: in Octave "pkg load legendremodes" (or addpath of
% the folder with the modules), in MATLAB addpath of the toolbox folder legendremodes of the zip.
% Octave then warns that legendre shadows its own function of that name: expected.

% 1. A mode vector.  A function u on [0, 1] is described by the amplitudes of its Legendre
%    modes, with t = 2x - 1 and no mode of degree 0:
%        u(x) = q(1)*P_1(t) + q(2)*P_2(t) + ... + q(16)*P_16(t)
%    Here 16 amplitudes that shrink fourfold from one degree to the next, alternating in sign.
q = 0.8 * (-0.25) .^ (0:15);

% 2. The end-point series: endseries reads the first 14 amplitudes and returns four rows of
%    8 scaled coefficients each, F(j+1) = j-th derivative in sigma = 2x(1 - x) at the end.
%    To first order A and D are the odd-degree part of u integrated from x = 1 and from
%    x = 0, B is the even-degree part and C its double integral; each row also holds the
%    nonlinear corrections.  The first argument is not used; pass 0.
p = q(1:14);
[A, B, C, D] = endseries (0, p);
disp ('The four rows A, B, C, D:');
disp ([A; B; C; D]);

% 3. Are 14 modes enough?  endresid takes all 16 amplitudes, so it also sees the two modes
%    that endseries leaves out, and returns one error measure E.  Compare it with the
%    accuracy you need.
tolerance = 1e-6;
E = endresid (0, q);
if E <= tolerance
  fprintf ('E = %.3g <= %g: the 14-mode end-point series are accurate enough.\n', ...
           E, tolerance);
else
  fprintf ('E = %.3g > %g: the end-point series are not accurate enough here.\n', ...
           E, tolerance);
end

% 4. The mode function itself.  legendre (x, N) returns one row per point and the columns
%    P_0 ... P_N, so u is a matrix product.  The points must be a row: a column counts as
%    one point.
x = linspace (0, 1, 201);
P = legendre (x, 14);
u = P(:, 2:15) * p';
u_odd = P(:, 2:2:15) * p(1:2:14)';     % odd degrees: q(1), q(3), ...
u_even = P(:, 3:2:15) * p(2:2:14)';    % even degrees: q(2), q(4), ...

% The first coefficients are the end values of u: u = 2*(B(1) - A(2)) at x = 1 and
% u = 2*(B(1) - D(2)) at x = 0.
u_ends = [2 * (B(1) - D(2)), 2 * (B(1) - A(2))];
fprintf ('u(0) = %.6f and u(1) = %.6f; from endseries: %.6f and %.6f\n', ...
         u(1), u(end), u_ends(1), u_ends(2));

figure;
curves = plot (x, u, x, u_odd, '--', x, u_even, '-.');
set (curves, 'LineWidth', 1.5);
hold on;
plot ([0, 1], u_ends, 'ko', 'MarkerSize', 8);
hold off;
% Margins keep the circles of the end values whole, off the side frames; the curves stay
% low on the left, so the room above them takes the legend.
axis ([-0.05, 1.05, -1.25, 2]);
grid on;
xlabel ('x');
ylabel ('u(x)');
legend ('u = sum of p_k P_{k+1}(2x - 1)', 'odd-degree part', 'even-degree part', ...
        'end values from endseries', 'Location', 'northwest');
title (sprintf ('a mode function of 14 modes, E = %.2g', E));

%!test
%! % What the example shows: the end values of u from the first coefficients of endseries.
%! q = 0.8 * (-0.25) .^ (0:15);
%! p = q(1:14);
%! [A, B, C, D] = endseries (0, p);
%! P = legendre ([0, 1], 14);
%! assert (2 * [B(1) - D(2), B(1) - A(2)], (P(:, 2:15) * p')', 4 * eps);
%! assert (endresid (0, q) <= 1e-6);
