## Side by side in one Octave session: the native gateways against the MEX ones, against
## Octave's own zeros and against a MEX function that only returns four 1-by-8 rows (the host's
## own cost of such a call); minimum of five runs each.
## Usage: octave-cli bench/octave_gateways.m build/octave build/octave-native build/octave-bench
args = argv ();
mex_dir = args{1};  native_dir = args{2};  bench_dir = args{3};
warning ("off", "Octave:shadowed-function");
runs = 5;
1;

function seconds = fastest (f, runs)
  seconds = Inf;
  for r = 1:runs
    start = tic ();
    f ();
    seconds = min (seconds, toc (start));
  endfor
endfunction

function endseries_calls (p, calls)
  for i = 1:calls
    [A, B, C, D] = endseries (0, p);
  endfor
endfunction

function four_rows_calls (p, calls)
  for i = 1:calls
    [A, B, C, D] = four_rows (0, p);
  endfor
endfunction

function endresid_calls (q, calls)
  for i = 1:calls
    [E, k] = endresid (0, q);
  endfor
endfunction

x = rand (1, 1e6);
p = rand (1, 14);  q = rand (1, 16);
calls = 1e5;
times = struct ();
for kind = {"mex", "native"}
  if (strcmp (kind{1}, "mex"))
    folder = mex_dir;
  else
    folder = native_dir;
  endif
  addpath (folder);
  times.(kind{1}).legendre = fastest (@() legendre (x, 32), runs);
  times.(kind{1}).endseries = fastest (@() endseries_calls (p, calls), runs);
  times.(kind{1}).endresid = fastest (@() endresid_calls (q, calls), runs);
  rmpath (folder);
endfor
zeros_time = fastest (@() zeros (1e6, 33), runs);
addpath (bench_dir);
four_rows_time = fastest (@() four_rows_calls (p, calls), runs);

printf ("legendre (x, 32), 10^6 points: native %.1f ms, MEX %.1f ms, zeros (1e6, 33) %.1f ms\n",
        1e3 * times.native.legendre, 1e3 * times.mex.legendre, 1e3 * zeros_time);
printf ("  native / zeros = %.2f, native / MEX = %.2f\n", times.native.legendre / zeros_time,
        times.native.legendre / times.mex.legendre);
for name = {"endseries", "endresid"}
  printf ("%s, 10^5 calls: native %.2f us, MEX %.2f us a call, native / MEX = %.2f\n", name{1},
          1e6 * times.native.(name{1}) / calls, 1e6 * times.mex.(name{1}) / calls,
          times.native.(name{1}) / times.mex.(name{1}));
endfor
printf ("four 1-by-8 rows from a trivial MEX: %.2f us a call; endseries MEX / trivial = %.2f, native / trivial = %.2f\n",
        1e6 * four_rows_time / calls, times.mex.endseries / four_rows_time,
        times.native.endseries / four_rows_time);
