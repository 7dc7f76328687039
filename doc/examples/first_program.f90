! A first Fortran program with the legendremodes library: the end-point series of a mode vector
! and the Legendre table at a few points. Compile the installed module with it and link the
! library:
!   gfortran $(pkg-config --variable=includedir legendremodes)/legendremodes.f90 first_program.f90 \
!     $(pkg-config --libs legendremodes) -o first_program && ./first_program
program first_program
  use, intrinsic :: iso_c_binding, only: c_double, c_size_t
  use legendremodes
  implicit none
  real(c_double) :: p(LM_ENDSERIES_MODES), rows(LM_ENDSERIES_COEFFICIENTS, 4), x(5), table(5, 0:3)
  integer :: i

  ! The mode vector p = (1, 0, ..., 0): u(t) = P_1(t) = t.
  p = 0
  p(1) = 1
  call lm_endseries(p, rows(:, 1), rows(:, 2), rows(:, 3), rows(:, 4))
  ! A is 0, -1/2, -1/24, 0, 1/48, 1/1152, 0, -1/2304.
  print '(a, 8es11.3)', 'A:', rows(:, 1)

  ! P_0 ... P_3 of t = 2x - 1 at five points, one row a point.
  x = [(0.25_c_double * i, i = 0, 4)]
  if (lm_legendre(x, 5_c_size_t, 3, table) /= LM_SUCCESS) stop 1
  do i = 1, 5
    print '(a, f5.2, a, 4f9.4)', 'x =', x(i), ':', table(i, :)
  end do
end program first_program
