## A short host-level run of every module, valid and malformed calls alike, for valgrind.

%!function kb = resident_kb ()
%!  status = fileread ("/proc/self/status");
%!  kb = str2double (regexp (status, 'VmRSS:\s*(\d+)', "tokens", "once"){1});
%!endfunction

%!test
%! [A, B, C, D] = endseries (0, [0.3 0.2 0.1 zeros(1, 11)]);
%! assert (size ([A; B; C; D]), [4 8]);
%! [E, k] = endresid (0, [0.3 0.2 0.1 zeros(1, 13)]);
%! assert (k, 15);
%! P = legendre (linspace (0, 1, 1000), 50);
%! assert (size (P), [1000 51]);
%! assert (P(:, 1), ones (1000, 1));
%! a = endseries (0, zeros (1, 14));
%! assert (a, zeros (1, 8));
%!test
%! ## Large tables (8 MB), allocated unwritten, made, changed and cleared again and again: each
%! ## is freed by the allocator it came from (valgrind reports any other), and the process does
%! ## not grow by the tables (twenty of them would hold 160 MB).
%! x = rand (1, 1e4);
%! P = legendre (x, 100);
%! clear P;
%! before = resident_kb ();
%! for i = 1:20
%!   P = legendre (x, 100);
%!   P(i) = -P(i);
%!   clear P;
%! endfor
%! assert (resident_kb () - before < 80e3);
%!error <at least 14 values> endseries (0, zeros (1, 13))
%!error <at most 4 outputs> [a, b, c, d, e] = endseries (0, zeros (1, 14))
%!error <at least 16 values> endresid (0, zeros (1, 15))
%!error <needs 2 inputs> endresid (0)
%!error <no rows> legendre (zeros (0, 3), 2)
%!error <must be finite> legendre (0.5, NaN)
%!error <real, full double> legendre (sparse ([0.5 1]), 2)
