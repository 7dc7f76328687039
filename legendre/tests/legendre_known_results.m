function problem = legendre_known_results()
% What a newly built legendre must give: P_k(1) = 1 and the exact row at x = 0.25 (t = -0.5).
problem = '';
if ~isequal(legendre(1, 6), ones(1, 7)) || ...
    ~isequal(legendre(0.25, 4), [1, -0.5, -0.125, 0.4375, -0.2890625])
  problem = 'legendre does not give its known values';
end
end
