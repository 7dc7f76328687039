## The table of host calls inside GNU Octave, from the data file that host_call_report writes
## (HOST_CALLS_DATA): every call must raise its identifier with the substitute host's message
## behind "<module>: " (so the MEX and the native gateways say the same), or return outputs of
## the expected shapes and values, bitwise equal to the substitute host's; and the session must
## go on to the next call.

%!function values = hex_values (fields, first)
%!  count = str2double (fields{first});
%!  values = zeros (1, count);
%!  for i = 1:count
%!    values(i) = hex2num (fields{first + i});
%!  endfor
%!endfunction

%!function array = make_input (fields)
%!  ## input <class> <rows> <cols> <complex> <sparse> <count> <hex>...
%!  rows = str2double (fields{3});  cols = str2double (fields{4});
%!  values = zeros (rows, cols);
%!  given = hex_values (fields, 7);
%!  values(1:numel (given)) = given;
%!  switch (fields{2})
%!    case "double", array = values;
%!    case "single", array = single (values);
%!    case "int32", array = int32 (values);
%!    case "char", array = char (values);
%!    case "logical", array = logical (values);
%!    case "cell", array = cell (rows, cols);
%!    case "struct", array = repmat (struct (), rows, cols);
%!  endswitch
%!  if (str2double (fields{5}))
%!    ## Every complex input is refused, whatever its values; a nonzero imaginary part keeps it
%!    ## complex where Octave would narrow it (sparse does, for an all-zero one).
%!    array = complex (array, ones (rows, cols));
%!  endif
%!  if (str2double (fields{6}))
%!    array = sparse (array);
%!  endif
%!endfunction

%!function calls = read_calls (file)
%!  fid = fopen (file, "r");
%!  assert (fid >= 0, "cannot open the table of host calls %s", file);
%!  calls = {};
%!  while (true)
%!    line = fgetl (fid);
%!    if (! ischar (line))
%!      break;
%!    endif
%!    fields = strsplit (line, " ");
%!    switch (fields{1})
%!      case "call"
%!        call = struct ("index", fields{2}, "module", fields{3},
%!                       "nlhs", str2double (fields{4}), "error", "", "message", "");
%!        call.inputs = {};  call.outputs = {};  call.references = {};
%!      case "input"
%!        call.inputs{end + 1} = make_input (fields);
%!      case "dimensions"
%!        call.inputs{end} = reshape (call.inputs{end}, str2double (fields(2:end)));
%!      case "error"
%!        call.error = fields{2};
%!      case "message"
%!        call.message = line(numel ("message ") + 1:end);
%!      case "output"
%!        call.outputs{end + 1} = struct ("size", [str2double(fields{2}), str2double(fields{3})],
%!                                        "tolerance", hex2num (fields{4}),
%!                                        "values", hex_values (fields, 5));
%!      case "reference"
%!        call.references{end + 1} = hex_values (fields, 2);
%!      case "end"
%!        calls{end + 1} = call;
%!    endswitch
%!  endwhile
%!  fclose (fid);
%!endfunction

%!function fault = outcome_fault (call, outputs, raised)
%!  fault = "";
%!  if (! isempty (raised))
%!    if (isempty (call.error))
%!      fault = sprintf ("raised %s (%s) instead of returning", raised.identifier, raised.message);
%!    elseif (! strcmp (raised.identifier, call.error))
%!      fault = sprintf ("raised %s instead of %s", raised.identifier, call.error);
%!    elseif (isempty (call.message))
%!      fault = "the substitute host raised no message for it";
%!    elseif (! strcmp (raised.message, [call.module ": " call.message]))
%!      fault = sprintf ("message '%s', not '%s: %s'", raised.message, call.module, call.message);
%!    endif
%!    return;
%!  endif
%!  if (! isempty (call.error))
%!    fault = sprintf ("returned instead of raising %s", call.error);
%!    return;
%!  endif
%!  for s = 1:numel (call.outputs)
%!    expected = call.outputs{s};  actual = outputs{s};
%!    if (! isequal (size (actual), expected.size) || ! isa (actual, "double"))
%!      fault = sprintf ("output %d is %s %s, not %dx%d", s, class (actual),
%!                       mat2str (size (actual)), expected.size);
%!      return;
%!    endif
%!    if (! isempty (expected.values))
%!      want = expected.values;  got = actual(:)';
%!      ok = ifelse_nan (want, got, expected.tolerance);
%!      if (! all (ok))
%!        i = find (! ok, 1);
%!        fault = sprintf ("output %d element %d is %.17g, not %.17g", s, i, got(i), want(i));
%!        return;
%!      endif
%!    endif
%!    reference = call.references{s};
%!    if (! isequal (typecast (actual(:)', "uint64"), typecast (reference, "uint64")))
%!      fault = sprintf ("output %d differs in its bits from the substitute host's", s);
%!      return;
%!    endif
%!  endfor
%!endfunction

%!function ok = ifelse_nan (want, got, tolerance)
%!  ok = abs (got - want) <= tolerance;
%!  ok(isnan (want)) = isnan (got(isnan (want)));
%!endfunction

%!test
%! file = getenv ("HOST_CALLS_DATA");
%! assert (! isempty (file), "HOST_CALLS_DATA names no table of host calls");
%! calls = read_calls (file);
%! assert (! isempty (calls));
%! faults = {};
%! for c = 1:numel (calls)
%!   call = calls{c};
%!   outputs = cell (1, max (call.nlhs, 1));
%!   raised = [];
%!   try
%!     if (call.nlhs == 0)
%!       feval (call.module, call.inputs{:});
%!       outputs{1} = ans;
%!     else
%!       [outputs{:}] = feval (call.module, call.inputs{:});
%!     endif
%!   catch err
%!     raised = err;
%!   end_try_catch
%!   fault = outcome_fault (call, outputs, raised);
%!   if (! isempty (fault))
%!     faults{end + 1} = sprintf ("call %s of %s: %s", call.index, call.module, fault);
%!   endif
%! endfor
%! printf ("      %d host calls, %d not as the table expects\n", numel (calls), numel (faults));
%! printf ("      %s\n", faults{:});
%! assert (numel (faults), 0);
