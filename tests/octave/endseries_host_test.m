## Host-level tests of the endseries module inside GNU Octave.

%!function p = unit_mode (k, n)
%!  p = zeros (1, n);
%!  p(k + 1) = 1;
%!endfunction

%!test
%! [A, B, C, D] = endseries (0, unit_mode (0, 14));
%! assert (A, [0, -1/2, -1/24, 0, 1/48, 1/1152, 0, -1/2304], eps);
%! assert (B, [0, -1/24, -7/24, 0, 1/1152, 13/1152, 0, 0], eps);
%! assert (C, [0, 0, 0, -1/24, 0, 0, 1/1152, 0], eps);
%! assert (D, [0, 1/2, -1/24, 0, -1/48, 139/160160, 0, 1/2304], eps);
%!test
%! [A, B, C, D] = endseries (0, [1 1 zeros(1, 12)]);
%! assert (A, [0, -1/2, -1/15, 17/40, 13/210, -8809/25200, -7/120, 21067/80640], 4 * eps);
%! assert (B, [1/2, -47/30, -53/120, 1193/840, 12881/25200, -5549/5040, -43663/80640, ...
%!             7097/8960], 4 * eps);
%! assert (C, [0, 0, -1/2, -1/15, 9/40, 13/210, -863/8064, -83/2240], 4 * eps);
%! assert (D, [0, 1/2, -1/15, -23/40, -1/210, 408827/960960, 31/840, -23503/80640], 4 * eps);
%!test
%! [A, B, C, D] = endseries (0, unit_mode (13, 14));
%! assert (B, [1/2, -105/2, 5355/2, -169575/2, 3561075/2, -49142835/2, 409523625/2, ...
%!             -1579591125/2]);
%! assert ([A, C, D], zeros (1, 24));
%!test
%! [A, B, C, D] = endseries (0, zeros (1, 14));
%! assert ([A, B, C, D], zeros (1, 32));
%!test
%! ## Any first input, extra values and another shape of p give the same rows.
%! p = [0.3 -0.2 0.1 0.05 zeros(1, 10)];
%! [A, B, C, D] = endseries (0, p);
%! [A2, B2, C2, D2] = endseries ({"anything"}, reshape ([p, 7 8], 2, 8));
%! assert ([A2, B2, C2, D2], [A, B, C, D]);
%! a = endseries ([], p);
%! assert (a, A);
%! [a, b] = endseries (1, p);
%! assert ([a, b], [A, B]);
%!test
%! ## NaN spreads to the coefficients holding its entry; A_0, C_0, C_1 and D_0 stay 0.
%! [A, B, C, D] = endseries (0, [zeros(1, 13), NaN]);
%! assert (all (isnan (B)));
%! assert ([A, C, D], zeros (1, 24));
%! [A, B, C, D] = endseries (0, [NaN, zeros(1, 13)]);
%! assert ([A(1), C(1:2), D(1)], [0 0 0 0]);
%! assert (all (isnan ([A(2:8), B(2:8), D(2:8), C(4:8)])));

%!error <needs 2 inputs> endseries ()
%!error <needs 2 inputs> endseries (0)
%!error <at most 4 outputs> [a, b, c, d, e] = endseries (0, zeros (1, 14))
%!error <at least 14 values> endseries (0, zeros (1, 13))
%!error <at least 14 values> endseries (0, [])
%!error <real, full double> endseries (0, int32 (zeros (1, 14)))
%!error <real, full double> endseries (0, complex (zeros (1, 14), 1))
%!error <real, full double> endseries (0, sparse (ones (1, 14)))
%!error <real, full double> endseries (0, repmat ("a", 1, 14))
%!error <real, full double> endseries (0, true (1, 14))
%!error <real, full double> endseries (0, num2cell (zeros (1, 14)))

%!test
%! calls = {{}, "endseries:notEnoughInputs"; {0}, "endseries:notEnoughInputs";
%!          {0, zeros(1, 13)}, "endseries:tooFewValues";
%!          {0, single(zeros(1, 14))}, "endseries:notRealDouble";
%!          {0, struct("p", 1)}, "endseries:notRealDouble"};
%! for k = 1:rows (calls)
%!   try
%!     endseries (calls{k, 1}{:});
%!     error ("no error for case %d", k);
%!   catch err
%!     assert (err.identifier, calls{k, 2});
%!   end_try_catch
%! endfor
%! assert (endseries (0, zeros (1, 14)), zeros (1, 8));
