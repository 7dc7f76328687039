function problem = endseries_known_results()
% What a newly built endseries must give: its rows for p_0 = 1, fractions each rounded once
% (the other host's build_modules and Octave's kit test call this after building).
problem = '';
[A, B, C, D] = endseries(0, [1, zeros(1, 13)]);
if ~isequal(A, [0, -1/2, -1/24, 0, 1/48, 1/1152, 0, -1/2304]) || ...
    ~isequal(D, [0, 1/2, -1/24, 0, -1/48, 139/160160, 0, 1/2304]) || ...
    ~isequal([B; C], [0, -1/24, -7/24, 0, 1/1152, 13/1152, 0, 0; 0, 0, 0, -1/24, 0, 0, 1/1152, 0])
  problem = 'endseries does not give its known rows';
end
end
