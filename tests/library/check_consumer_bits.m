## Usage: octave-cli check_consumer_bits.m MODULE_DIR REPORT
## Every call of a library consumer's report (consumer.c), made again with the host functions of
## MODULE_DIR: each result must be bitwise the same. Exits with status 1 otherwise.
args = argv ();
warning ("off", "Octave:shadowed-function");
addpath (args{1});
fid = fopen (args{2}, "r");
calls = 0;  faults = 0;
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
printf ("%d calls of the library consumer, %d not bitwise the host's\n", calls, faults);
exit (double (calls == 0 || faults > 0));
