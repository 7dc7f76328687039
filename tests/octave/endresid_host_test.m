## Host-level tests of the endresid module inside GNU Octave.

%!function q = modes_with (varargin)
%!  q = zeros (1, 16);
%!  for i = 1:2:numel (varargin)
%!    q(varargin{i} + 1) = varargin{i + 1};
%!  endfor
%!endfunction

%!test
%! [E, k] = endresid (0, zeros (1, 16));
%! assert ([E, k], [0, 15]);
%!test
%! ## Tolerance terms that win are exact.
%! assert (endresid (0, modes_with (15, 1)), 0.05);
%! assert (endresid (0, modes_with (14, 1)), 0.003);
%! assert (endresid (0, modes_with (13, 1)), 2e-4);
%! assert (endresid (0, modes_with (6, 1)), 2e-4);
%! assert (endresid (0, modes_with (2, 1, 9, 1)), 2e-5);
%!test
%! assert (endresid (0, modes_with (5, 1)), 8.22707e-5, 0.5e-10);
%! assert (endresid (0, modes_with (4, 1, 6, 1)), 1.068405, 0.5e-6);
%! assert (endresid (0, modes_with (2, -1, 9, 1)), 5.3e-13, 0.05e-13);
%!test
%! assert (isnan (endresid (0, modes_with (15, NaN))));
%! assert (endresid (0, modes_with (14, NaN)), 0);
%!test
%! ## Any first input, any shape and extra values: the first 16 stored values count.
%! q = [0.1 -0.2 0.05 0.3 zeros(1, 12)];
%! E = endresid (0, q);
%! assert (endresid ({}, reshape ([q 1 2 3 4], 4, 5)), E);
%! [E2, k] = endresid ("x", q');
%! assert ([E2, k], [E, 15]);

%!error <needs 2 inputs> endresid ()
%!error <needs 2 inputs> endresid (0)
%!error <at most 2 outputs> [a, b, c] = endresid (0, zeros (1, 16))
%!error <at least 16 values> endresid (0, zeros (1, 15))
%!error <at least 16 values> endresid (0, zeros (1, 14))
%!error <real, full double> endresid (0, single (zeros (1, 16)))
%!error <real, full double> endresid (0, int32 (zeros (1, 16)))
%!error <real, full double> endresid (0, complex (zeros (1, 16), 1))
%!error <real, full double> endresid (0, sparse (ones (1, 16)))
%!error <real, full double> endresid (0, false (1, 16))

%!test
%! try
%!   endresid (0, 1:15);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "endresid:tooFewValues");
%! end_try_catch
%! assert (endresid (0, zeros (1, 16)), 0);
