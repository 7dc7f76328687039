## Host-level tests of the legendre module inside GNU Octave.

%!function bits = bits_of (values)
%!  bits = typecast (double (values(:)'), "uint64");
%!endfunction

%!test
%! ## Signed zeros at t = 0 alternate +0, -0 in the odd degrees.
%! assert (bits_of (legendre (0.5, 8)),
%!         bits_of ([1, 0, -0.5, -0, 0.375, 0, -0.3125, -0, 0.2734375]));
%!test
%! assert (legendre (0.25, 4), [1, -0.5, -0.125, 0.4375, -0.2890625]);
%! assert (legendre (0, 5), [1 -1 1 -1 1 -1]);
%! assert (legendre (1, 5), ones (1, 6));
%! assert (legendre (2, 4), [1 3 13 63 321]);
%! assert (legendre (-1, 4), [1 -3 13 -63 321]);
%!test
%! x = [0 0.3 1];
%! assert (legendre (x, 0), ones (3, 1));
%! assert (bits_of (legendre (x, 1)), bits_of ([ones(3, 1), (2 * x - 1)']));
%!test
%! ## Fractional and negative degrees truncate N + 1 toward zero.
%! assert (bits_of (legendre (0.5, 2.5)), bits_of ([1, 0, -0.5]));
%! assert (size (legendre (0.5, 2.9999999999999996)), [1 3]);
%! assert (size (legendre ([0.1 0.2], -0.5)), [2 0]);
%! assert (size (legendre ([0.1 0.2], -1.5)), [2 0]);
%!test
%! ## The points are the first stored values, as many as there are columns.
%! assert (size (legendre ([0 0.25 0.5 1], 2)), [4 3]);
%! assert (legendre ([0.25; 9; 9; 9], 2), [1, -0.5, -0.125]);
%! assert (legendre ([0 9; 1 9], 1), [1 -1; 1 1]);
%! assert (size (legendre ([], 3)), [0 4]);
%! assert (size (legendre (zeros (1, 0), 3)), [0 4]);
%!test
%! ## Only the degree's first element counts, of any numeric class.
%! assert (legendre (0.25, [3 5]), legendre (0.25, 3));
%! assert (legendre (0.25, int32 (3)), legendre (0.25, 3));
%! assert (legendre (0.25, single (2)), legendre (0.25, 2));

%!error <needs 2 inputs> legendre ()
%!error <needs 2 inputs> legendre (0.5)
%!error <at most 1 output> [a, b] = legendre (0.5, 1)
%!error <no rows> legendre (zeros (0, 3), 2)
%!error <real, full double> legendre ("ab", 2)
%!error <real, full double> legendre ([0.5 + 1i], 2)
%!error <real, full double> legendre (sparse ([0.5 1]), 2)
%!error <real, full double> legendre (int32 ([1 2]), 2)
%!error <real, full double> legendre ({0.5}, 2)
%!error <real, full numeric> legendre (0.5, true)
%!error <real, full numeric> legendre (0.5, "a")
%!error <real, full numeric> legendre (0.5, struct ("n", 2))
%!error <must not be empty> legendre (0.5, [])

%!test
%! ## Every malformed call ends in its own identifier, and the session goes on.
%! calls = {{}, "legendre:notEnoughInputs"; {0.5}, "legendre:notEnoughInputs";
%!          {zeros(0, 3), 2}, "legendre:tooFewValues"; {0.5, NaN}, "legendre:badDegree";
%!          {0.5, Inf}, "legendre:badDegree"; {0.5, -2}, "legendre:badDegree";
%!          {0.5, -3}, "legendre:badDegree"; {0.5, 2^31}, "legendre:badDegree";
%!          {0.5, 1e300}, "legendre:badDegree"; {0.5, []}, "legendre:emptyInput";
%!          {"a", 1}, "legendre:notRealDouble"; {0.5, {1}}, "legendre:notRealNumeric"};
%! for k = 1:rows (calls)
%!   try
%!     legendre (calls{k, 1}{:});
%!     error ("no error for case %d", k);
%!   catch err
%!     assert (err.identifier, calls{k, 2});
%!   end_try_catch
%! endfor
%! assert (legendre (0.25, 1), [1, -0.5]);
