## Host-level tests of the legendre module inside GNU Octave that a table of single calls cannot
## state: signed zeros, Octave's own numeric classes as degrees, and relations between calls.
## The other values are in the table of host calls.

%!function bits = bits_of (values)
%!  bits = typecast (double (values(:)'), "uint64");
%!endfunction

%!test
%! ## Signed zeros at t = 0 alternate +0, -0 in the odd degrees.
%! assert (bits_of (legendre (0.5, 8)),
%!         bits_of ([1, 0, -0.5, -0, 0.375, 0, -0.3125, -0, 0.2734375]));
%!test
%! assert (legendre (0.25, 4), [1, -0.5, -0.125, 0.4375, -0.2890625]);
%! assert (legendre (2, 4), [1 3 13 63 321]);
%! assert (legendre (-1, 4), [1 -3 13 -63 321]);
%!test
%! ## Only the degree's first element counts, of any numeric class.
%! assert (legendre (0.25, [3 5]), legendre (0.25, 3));
%! assert (legendre (0.25, int8 (4)), [1, -0.5, -0.125, 0.4375, -0.2890625]);
%! assert (legendre (0.25, uint16 (2)), [1, -0.5, -0.125]);
%! assert (legendre (0.25, single (2)), legendre (0.25, 2));
%!test
%! ## A column counts as one point; a row vector of n points gives n rows.
%! assert (size (legendre (zeros (1, 0), 3)), [0 4]);
%! assert (legendre ([0.25; 9; 9; 9], 2), legendre (0.25, 2));
%!test
%! ## The help text is found beside the module, shadowing Octave's own legendre.
%! assert (! isempty (strfind (help ("legendre"), "legendre:tooManyPoints")));
%!test
%! ## A returned table is an ordinary array, also a large one (5 MB) that the native gateway
%! ## allocates unwritten: changed, shared, grown and cleared as Octave's own, its copies unchanged.
%! x = linspace (0, 1, 3000);
%! P = legendre (x, 200);
%! Q = P;
%! P(2, 3) = 7;
%! assert (P(2, 3), 7);
%! assert (Q(2, :), legendre (x(2), 200));
%! P(end + 1, :) = 1;
%! assert (size (P), [3001, 201]);
%! assert (P(1:3000, 4:end), Q(:, 4:end));
%! clear P;
%! assert (Q, legendre (x, 200));
%! Q(:) = 0;
%! assert (nnz (Q), 0);
%! clear Q;
