## Usage: octave-cli check_consumer_bits.m MODULE_DIR REPORT...
## Every call of the library consumers' reports (consumer.c's, consumer.f90's), made again with
## the host functions of MODULE_DIR: each result must be bitwise the same. Exits with status 1
## otherwise, or when a report holds no call.
args = argv ();
warning ("off", "Octave:shadowed-function");
addpath (args{1});
calls = 0;  faults = 0;  empty = 0;
for report = args(2:end)'
  fid = fopen (report{1}, "r");
  before = calls;
  while (ischar (line = fgetl (fid)))
    parts = strsplit (line, " : ");
    inputs = strsplit (parts{1}, " ");
    expected = hex2num (strsplit (strtrim (parts{2}), " "))(:)';
    switch (inputs{1})
      case "endseries"
        [A, B, C, D] = endseries (0, hex2num (inputs(2:end))(:)');
        got = [A, B, C, D];
      case "endresid"
        got = endresid (0, hex2num (inputs(2:end))(:)');
      case "legendre"
        got = legendre (hex2num (inputs(4:end))(:)', str2double (inputs{2}));
        got = got(:)';
    endswitch
    calls++;
    if (! isequal (typecast (got, "uint64"), typecast (expected, "uint64")))
      faults++;
      printf ("differs: %s\n", line(1:min (end, 120)));
    endif
  endwhile
  fclose (fid);
  empty += calls == before;
endfor
printf ("%d calls of %d library consumers, %d not bitwise the host's\n", calls,
        numel (args) - 1, faults);
exit (double (empty > 0 || faults > 0));
