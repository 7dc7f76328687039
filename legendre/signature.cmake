# P = legendre(x, N): the shifted Legendre polynomials of degree 0 to N at the points x. Its
# form is its own (the table's shape comes from the inputs): legendre/legendre_call.h checks
# its calls, and each binding has a file of its own for it. The fields are those of
# cmake/Signatures.cmake.
set(legendre_FORM legendre)
set(legendre_SUMMARY "Shifted Legendre polynomials at points")
set(legendre_CATEGORY "Shifted Legendre polynomials")
