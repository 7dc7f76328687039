function problem = endresid_known_results()
% What a newly built endresid must give: the measure 0.05 of q_15 = 1 alone (its tolerance
% term T_B) and the constant 15.
problem = '';
[E, k] = endresid(0, [zeros(1, 15), 1]);
if E ~= 0.05 || k ~= 15
  problem = 'endresid does not give its known measure';
end
end
