## Host-level tests of the endresid module inside GNU Octave that a table of single calls cannot
## state: relations between calls. The values are in the table of host calls.

%!test
%! ## Any first input, any shape and extra values: the first 16 stored values count.
%! q = [0.1 -0.2 0.05 0.3 zeros(1, 12)];
%! E = endresid (0, q);
%! assert (endresid ({}, reshape ([q 1 2 3 4], 4, 5)), E);
%! [E2, k] = endresid ("x", q');
%! assert ([E2, k], [E, 15]);
%!test
%! ## The help text is found beside the module.
%! assert (! isempty (strfind (help ("endresid"), "endresid:tooFewValues")));
