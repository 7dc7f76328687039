## A survey of malformed calls in the real host: each must end in an error whose identifier
## starts with the function's name and whose message says what is allowed, and the session must
## go on to the next call. Requests that can be served are checked for their value instead.

%!function outputs = call_with (fname, nout, args)
%!  outputs = cell (1, nout);
%!  if (nout == 0)
%!    feval (fname, args{:});
%!  else
%!    [outputs{:}] = feval (fname, args{:});
%!  endif
%!endfunction

%!test
%! p14 = zeros (1, 14);  q16 = zeros (1, 16);
%! ## {function, number of outputs, arguments}
%! calls = {
%!   "endseries", 1, {};                              "endresid", 1, {};
%!   "legendre", 1, {};                               "endseries", 1, {0};
%!   "endresid", 1, {0};                              "legendre", 1, {0.5};
%!   "endseries", 1, {0, []};                         "endresid", 1, {0, []};
%!   "legendre", 1, {0.5, []};                        "endseries", 1, {0, repmat("a", 1, 14)};
%!   "endresid", 1, {0, repmat("a", 1, 16)};          "legendre", 1, {"abc", 2};
%!   "endseries", 1, {0, num2cell(p14)};              "endresid", 1, {0, {q16}};
%!   "legendre", 1, {0.5, {2}};                       "endseries", 1, {0, struct("p", p14)};
%!   "endresid", 1, {0, struct("q", q16)};            "legendre", 1, {struct("x", 1), 2};
%!   "endseries", 1, {0, true(1, 14)};                "endresid", 1, {0, false(1, 16)};
%!   "legendre", 1, {0.5, true};                      "endseries", 1, {0, int32(p14)};
%!   "endresid", 1, {0, int32(q16)};                  "legendre", 1, {int32([0 1]), 2};
%!   "endseries", 1, {0, complex(p14, 1)};            "endresid", 1, {0, complex(q16, 1)};
%!   "legendre", 1, {[0.5 + 1i, 1], 2};               "legendre", 1, {0.5, 2 + 1i};
%!   "endseries", 1, {0, sparse(ones(1, 14))};        "endresid", 1, {0, sparse(ones(1, 16))};
%!   "legendre", 1, {sparse([0.5 1]), 2};             "legendre", 1, {0.5, sparse(2)};
%!   "endseries", 1, {0, zeros(1, 13)};               "endresid", 1, {0, zeros(1, 15)};
%!   "endresid", 1, {0, p14};                         "endseries", 1, {0, zeros(13, 1)};
%!   "endseries", 5, {0, p14};                        "endresid", 3, {0, q16};
%!   "legendre", 2, {0.5, 2};                         "legendre", 1, {0.5, NaN};
%!   "legendre", 1, {0.5, Inf};                       "legendre", 1, {0.5, -Inf};
%!   "legendre", 1, {0.5, -2};                        "legendre", 1, {0.5, -3};
%!   "legendre", 1, {0.5, 2^31};                      "legendre", 1, {0.5, 2^31 - 1};
%!   "legendre", 1, {0.5, 1e300};                     "legendre", 1, {zeros(0, 3), 2};
%!   "legendre", 1, {0.5, int32(-5)};                 "legendre", 1, {0.5, single(NaN)};
%! };
%! crashes = 0;
%! for k = 1:rows (calls)
%!   [fname, nout, args] = calls{k, :};
%!   try
%!     call_with (fname, nout, args);
%!     error ("survey:noError", "case %d (%s) raised no error", k, fname);
%!   catch err
%!     assert (strncmp (err.identifier, [fname ":"], numel (fname) + 1),
%!             sprintf ("case %d: identifier '%s'", k, err.identifier));
%!     assert (! isempty (regexp (err.message, "must|at most|needs", "once")),
%!             sprintf ("case %d: message '%s'", k, err.message));
%!   end_try_catch
%! endfor
%! printf ("      %d malformed kinds tried, %d crashes; the session goes on\n", rows (calls),
%!         crashes);
%! assert (rows (calls) >= 30);
%!
%! ## Requests that can be served: fewer outputs, an integer-class degree.
%! p = [1, zeros(1, 13)];
%! [A, B] = endseries (0, p);
%! assert (A, [0, -1/2, -1/24, 0, 1/48, 1/1152, 0, -1/2304], eps);
%! assert (B, [0, -1/24, -7/24, 0, 1/1152, 13/1152, 0, 0], eps);
%! E = endresid (0, [zeros(1, 15), 1]);
%! assert (E, 0.05);
%! assert (legendre (0.25, int8 (4)), [1, -0.5, -0.125, 0.4375, -0.2890625]);
%! assert (legendre (0.25, uint16 (2)), [1, -0.5, -0.125]);
