## Side by side in one Octave session: the native gateways against the MEX ones, native legendre
## against Octave's own zeros of the same size, MEX legendre against a MEX function that only
## returns a table of that shape with every entry written once, and endseries against one that
## only returns four 1-by-8 rows (each the host's own cost of such a call). Each round times
## every function once, the order rotating from round to round; the report gives each time and
## ratio as the median [lowest, highest] over the rounds.
## Usage: octave-cli bench/octave_gateways.m build/octave build/octave-native build/octave-bench [rounds]
args = argv ();
mex_dir = args{1};  native_dir = args{2};  bench_dir = args{3};
rounds = 7;
if (numel (args) > 3)
  rounds = str2double (args{4});
endif
warning ("off", "Octave:shadowed-function");
1;

## The mean time of one call of f over `calls` calls.
function seconds = per_call (f, calls)
  start = tic ();
  for i = 1:calls
    f ();
  endfor
  seconds = toc (start) / calls;
endfunction

## times(r, k): round r of function k, the functions timed in a rotating order.
function times = rounds_of (functions, calls, rounds)
  count = numel (functions);
  times = zeros (rounds, count);
  for r = 1:rounds
    for k = 1 + mod ((0:count - 1) + r, count)
      times(r, k) = per_call (functions{k}, calls);
    endfor
  endfor
endfunction

function text = spread (values, scale, format)
  text = sprintf ([format " [" format ", " format "]"], scale * median (values),
                  scale * min (values), scale * max (values));
endfunction

## Each gateway kind as a handle, taken while its folder is first on the path.
function f = handle_from (folder, name)
  addpath (folder);
  f = str2func (name);
  f (zeros (1, 16), zeros (1, 16));  # loads the module now, from this folder
  rmpath (folder);
endfunction

function endseries_calls (f, p, calls)
  for i = 1:calls
    [A, B, C, D] = f (0, p);
  endfor
endfunction

function endresid_calls (f, q, calls)
  for i = 1:calls
    [E, k] = f (0, q);
  endfor
endfunction

legendre_native = handle_from (native_dir, "legendre");
legendre_mex = handle_from (mex_dir, "legendre");
table_writer = handle_from (bench_dir, "table_writer");

printf ("%d rounds; median [lowest, highest] over them\n", rounds);
for size = {[1e6, 32, 2], [1e4, 100, 20], [1e3, 1000, 20]}
  n = size{1}(1);  N = size{1}(2);  calls = size{1}(3);
  x = rand (1, n);
  t = rounds_of ({@() legendre_native(x, N), @() legendre_mex(x, N), @() zeros(n, N + 1), ...
                  @() table_writer(x, N)}, calls, rounds);
  printf ("legendre (x, %d), %d points: native %s ms, MEX %s ms, zeros (%d, %d) %s ms, table writer MEX %s ms\n",
          N, n, spread (t(:, 1), 1e3, "%.1f"), spread (t(:, 2), 1e3, "%.1f"), n, N + 1,
          spread (t(:, 3), 1e3, "%.1f"), spread (t(:, 4), 1e3, "%.1f"));
  printf ("  native / zeros = %s, MEX / table writer = %s, native / MEX = %s\n",
          spread (t(:, 1) ./ t(:, 3), 1, "%.2f"), spread (t(:, 2) ./ t(:, 4), 1, "%.2f"),
          spread (t(:, 1) ./ t(:, 2), 1, "%.2f"));
endfor

p = rand (1, 14);  q = rand (1, 16);
calls = 1e4;
kinds = {mex_dir, native_dir, bench_dir};
endseries_of = cellfun (@(d) handle_from (d, "endseries"), kinds(1:2), "UniformOutput", false);
endresid_of = cellfun (@(d) handle_from (d, "endresid"), kinds(1:2), "UniformOutput", false);
four_rows = handle_from (bench_dir, "four_rows");
t = rounds_of ({@() endseries_calls(endseries_of{1}, p, calls), ...
                @() endseries_calls(endseries_of{2}, p, calls), ...
                @() endresid_calls(endresid_of{1}, q, calls), ...
                @() endresid_calls(endresid_of{2}, q, calls), ...
                @() endseries_calls(four_rows, p, calls)}, 1, rounds) / calls;
printf ("endseries: native %s us, MEX %s us a call, native / MEX = %s\n", spread (t(:, 2), 1e6, "%.2f"),
        spread (t(:, 1), 1e6, "%.2f"), spread (t(:, 2) ./ t(:, 1), 1, "%.2f"));
printf ("endresid: native %s us, MEX %s us a call, native / MEX = %s\n", spread (t(:, 4), 1e6, "%.2f"),
        spread (t(:, 3), 1e6, "%.2f"), spread (t(:, 4) ./ t(:, 3), 1, "%.2f"));
printf ("four 1-by-8 rows from a trivial MEX: %s us a call; endseries MEX / trivial = %s, native / trivial = %s\n",
        spread (t(:, 5), 1e6, "%.2f"), spread (t(:, 1) ./ t(:, 5), 1, "%.2f"),
        spread (t(:, 2) ./ t(:, 5), 1, "%.2f"));
