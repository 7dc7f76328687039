## Side by side in one Octave session: the native gateways against the MEX ones, native legendre
## against Octave's own zeros of the same size, MEX legendre against a MEX function that only
## returns a table of that shape with every entry written once, and endseries and endresid
## against MEX functions that only return their outputs (endseries_outputs, endresid_outputs: each
## the host's own cost of such a call). Each round times
## every function once, the order rotating from round to round; the report gives each time and
## ratio as the median [lowest, highest] over the rounds. The tables are timed three ways: as the
## first calls after the other functions ran, as repeated calls (after two untimed ones), whose
## memory the allocator and the kernel have just had back, and, for the largest, each call after
## a few seconds idle (when the kernel may have given free memory other uses).
## Usage: octave-cli bench/octave_gateways.m build/octave build/octave-native build/octave-bench [rounds]
args = argv ();
mex_dir = args{1};  native_dir = args{2};  bench_dir = args{3};
rounds = 7;
if (numel (args) > 3)
  rounds = str2double (args{4});
endif
warning ("off", "Octave:shadowed-function");
1;

## The mean time of one call of f over `calls` calls, each after `idle` seconds of sleep.
function seconds = per_call (f, calls, idle)
  seconds = 0;
  if (idle > 0)
    for i = 1:calls
      pause (idle);
      start = tic ();
      f ();
      seconds += toc (start);
    endfor
  else
    start = tic ();
    for i = 1:calls
      f ();
    endfor
    seconds = toc (start);
  endif
  seconds /= calls;
endfunction

## times(r, k): round r of function k, each timed with its folder first on the path (a module
## of the same name in another folder is then out of sight) and in a rotating order, after a
## call of loads{k} (a small call that loads the module) and `warm` untimed calls, each timed
## call after `idle` seconds of sleep.
function times = rounds_of (folders, loads, functions, calls, rounds, warm, idle = 0)
  count = numel (functions);
  times = zeros (rounds, count);
  for r = 1:rounds
    for k = 1 + mod ((0:count - 1) + r, count)
      addpath (folders{k});
      loads{k} ();
      for w = 1:warm
        functions{k} ();
      endfor
      times(r, k) = per_call (functions{k}, calls, idle);
      rmpath (folders{k});
    endfor
  endfor
endfunction

## Takes a result and drops it, so that no table outlives its call (as ans would).
function discard (varargin)
endfunction

function text = spread (values, scale, format)
  text = sprintf ([format " [" format ", " format "]"], scale * median (values),
                  scale * min (values), scale * max (values));
endfunction

function endseries_calls (p, calls)
  for i = 1:calls
    [A, B, C, D] = endseries (0, p);
  endfor
endfunction

function endseries_outputs_calls (p, calls)
  for i = 1:calls
    [A, B, C, D] = endseries_outputs (0, p);
  endfor
endfunction

function endresid_outputs_calls (q, calls)
  for i = 1:calls
    [E, k] = endresid_outputs (0, q);
  endfor
endfunction

function endresid_calls (q, calls)
  for i = 1:calls
    [E, k] = endresid (0, q);
  endfor
endfunction

printf ("%d rounds; median [lowest, highest] over them\n", rounds);
table_loads = {@() legendre(0.5, 1), @() legendre(0.5, 1), @() zeros(1, 2), ...
               @() table_writer(0.5, 1)};
idle_seconds = 4;
for size = {[1e6, 32, 2], [1e4, 100, 20], [1e3, 1000, 20]}
  n = size{1}(1);  N = size{1}(2);  calls = size{1}(3);
  x = rand (1, n);
  ways = {"first calls", "repeated calls"};
  warms = [0, 2];  idles = [0, 0];
  if (n == 1e6)
    ways{end + 1} = sprintf ("each after %d s idle", idle_seconds);
    warms(end + 1) = 0;  idles(end + 1) = idle_seconds;
  endif
  for w = 1:numel (ways)
    t = rounds_of ({native_dir, mex_dir, bench_dir, bench_dir}, table_loads,
                   {@() discard(legendre(x, N)), @() discard(legendre(x, N)), ...
                    @() discard(zeros(n, N + 1)), @() discard(table_writer(x, N))},
                   calls, rounds, warms(w), idles(w));
    printf ("legendre (x, %d), %d points, %s: native %s ms, MEX %s ms, zeros (%d, %d) %s ms, table writer MEX %s ms\n",
            N, n, ways{w}, spread (t(:, 1), 1e3, "%.1f"),
            spread (t(:, 2), 1e3, "%.1f"), n, N + 1, spread (t(:, 3), 1e3, "%.1f"),
            spread (t(:, 4), 1e3, "%.1f"));
    printf ("  native / zeros = %s, MEX / table writer = %s, native / MEX = %s\n",
            spread (t(:, 1) ./ t(:, 3), 1, "%.2f"), spread (t(:, 2) ./ t(:, 4), 1, "%.2f"),
            spread (t(:, 1) ./ t(:, 2), 1, "%.2f"));
  endfor
endfor

p = rand (1, 14);  q = rand (1, 16);
calls = 1e4;
loads = {@() endseries_calls(p, 1), @() endseries_calls(p, 1), @() endresid_calls(q, 1), ...
         @() endresid_calls(q, 1), @() endseries_outputs_calls(p, 1), ...
         @() endresid_outputs_calls(q, 1)};
t = rounds_of ({mex_dir, native_dir, mex_dir, native_dir, bench_dir, bench_dir}, loads,
               {@() endseries_calls(p, calls), @() endseries_calls(p, calls), ...
                @() endresid_calls(q, calls), @() endresid_calls(q, calls), ...
                @() endseries_outputs_calls(p, calls), @() endresid_outputs_calls(q, calls)}, ...
               1, rounds, 0) / calls;
printf ("endseries: native %s us, MEX %s us a call, native / MEX = %s\n", spread (t(:, 2), 1e6, "%.2f"),
        spread (t(:, 1), 1e6, "%.2f"), spread (t(:, 2) ./ t(:, 1), 1, "%.2f"));
printf ("endresid: native %s us, MEX %s us a call, native / MEX = %s\n", spread (t(:, 4), 1e6, "%.2f"),
        spread (t(:, 3), 1e6, "%.2f"), spread (t(:, 4) ./ t(:, 3), 1, "%.2f"));
printf ("endseries_outputs MEX: %s us a call; endseries MEX / it = %s, native / it = %s\n",
        spread (t(:, 5), 1e6, "%.2f"), spread (t(:, 1) ./ t(:, 5), 1, "%.2f"),
        spread (t(:, 2) ./ t(:, 5), 1, "%.2f"));
printf ("endresid_outputs MEX: %s us a call; endresid MEX / it = %s, native / it = %s\n",
        spread (t(:, 6), 1e6, "%.2f"), spread (t(:, 3) ./ t(:, 6), 1, "%.2f"),
        spread (t(:, 4) ./ t(:, 6), 1, "%.2f"));
