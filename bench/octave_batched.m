## Side by side in one Octave session: each batched function over 10^4 mode vectors, one a row of
## P, against the loop a script would write without it, one call of the one-vector function a
## vector storing each row into n-by-columns matrices; for the native modules and the MEX ones.
## Each round times both ways once, which goes first alternating; the report gives each time and
## the ratio batched / loop as the median [lowest, highest] over the rounds. The first round also
## checks that both ways give the same bits.
## Usage: octave-cli bench/octave_batched.m build/octave-native build/octave [rounds]
args = argv ();
folders = args(1:2);
rounds = 7;
if (numel (args) > 2)
  rounds = str2double (args{3});
endif
warning ("off", "Octave:shadowed-function");
1;

function [A, B, C, D] = endseries_loop (P)
  n = rows (P);
  A = zeros (n, 8);  B = A;  C = A;  D = A;
  for i = 1:n
    [A(i, :), B(i, :), C(i, :), D(i, :)] = endseries (0, P(i, :));
  endfor
endfunction

function [E, k] = endresid_loop (Q)
  n = rows (Q);
  E = zeros (n, 1);
  for i = 1:n
    [E(i), k] = endresid (0, Q(i, :));
  endfor
endfunction

function text = spread (values, scale, format)
  text = sprintf ([format " [" format ", " format "]"], scale * median (values),
                  scale * min (values), scale * max (values));
endfunction

n = 10000;
randn ("state", 1);
cases = {"endseries", @endseries_many, @endseries_loop, 4, randn(n, 14);
         "endresid", @endresid_many, @endresid_loop, 2, randn(n, 16)};
for f = 1:numel (folders)
  addpath (folders{f});
  for c = 1:rows (cases)
    [name, batched, loop, count, P] = cases{c, :};
    times = zeros (rounds, 2);
    for r = 1:rounds
      ways = {batched, loop};
      outputs = cell (2, count);
      order = 1 + mod ((0:1) + r, 2);
      for w = order
        got = cell (1, count);
        start = tic ();
        [got{:}] = ways{w} (P);
        times(r, w) = toc (start);
        outputs(w, :) = got;
      endfor
      if (r == 1 && ! isequal (cellfun (@(x) typecast (x(:), "uint64"), outputs(1, :), "uniformoutput", false),
                               cellfun (@(x) typecast (x(:), "uint64"), outputs(2, :), "uniformoutput", false)))
        error ("%s_many and the loop of %s give different bits", name, name);
      endif
    endfor
    printf ("%s: %s_many of %d vectors %s ms, a loop of %s storing the rows %s ms, ratio %s\n",
            folders{f}, name, n, spread (times(:, 1), 1e3, "%.3g"), name,
            spread (times(:, 2), 1e3, "%.3g"), spread (times(:, 1) ./ times(:, 2), 1, "%.4f"));
  endfor
  rmpath (folders{f});
endfor
