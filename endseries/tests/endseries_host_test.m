## Host-level tests of the endseries module inside GNU Octave that a table of single calls
## cannot state: relations between calls. The values are in the table of host calls.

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
%! ## The help text is found beside the module.
%! assert (! isempty (strfind (help ("endseries"), "endseries:tooFewValues")));
