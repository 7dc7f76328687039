! A Fortran 2003 program that uses the installed library through its module, legendremodes.f90,
! as a user's would. It prints its calls in the C consumer's form (consumer.c), the bits of
! every input and result in hexadecimal, one call a line, for the Octave modules to check:
!   endseries <14 entries> : <A B C D, 32 values>
!   endresid <16 entries> : <E>
!   legendre <degree> <n> <points> : <table, column-major>
! and checks by itself, stopping with status 1 otherwise, that the batched and strided forms
! (the Fortran wrappers over array sections among them) give the values of the single calls,
! that the statuses are the library's, and that the module, the header's and the library's
! versions agree.
program consumer
  use, intrinsic :: iso_c_binding, only: c_char, c_double, c_f_pointer, c_int, c_int64_t, &
      c_intptr_t, c_null_char, c_ptr, c_size_t
  use, intrinsic :: iso_fortran_env, only: error_unit
  use legendremodes
  implicit none
  integer(c_int64_t) :: state = 20261221_c_int64_t
  integer, parameter :: vectors = 5, points = 7, spread = 3
  real(c_double) :: p(LM_ENDSERIES_MODES), rows(LM_ENDSERIES_COEFFICIENTS, 4)
  real(c_double) :: q(LM_ENDRESID_MODES, vectors), e, measures(2 * vectors)
  real(c_double) :: many(LM_ENDSERIES_COEFFICIENTS, 4, vectors)
  real(c_double) :: wide(2 * LM_ENDRESID_MODES, vectors), own_row(LM_ENDSERIES_COEFFICIENTS, 3)
  real(c_double) :: x(points), table(points, 0:30), strided(spread * points, 0:30)
  integer :: round, i, k, degree

  call check_version()
  do round = 0, 11
    do i = 1, LM_ENDSERIES_MODES
      p(i) = next_value(mod(round, 6) - 3)
    end do
    call lm_endseries(p, rows(:, 1), rows(:, 2), rows(:, 3), rows(:, 4))
    call print_call('endseries', p, reshape(rows, [size(rows)]))
  end do

  do k = 1, vectors
    do i = 1, LM_ENDRESID_MODES
      q(i, k) = next_value(mod(k, 5) - 3)
    end do
    e = lm_endresid(q(:, k))
    call print_call('endresid', q(:, k), [e])
    call expect(same_bits(endresid_many_of_one(q(:, k)), e), &
        'lm_endresid_many of one vector differs from lm_endresid')
  end do
  ! The batched forms: every other place of the measures, the vectors given last to first.
  measures = -1
  call lm_endresid_many(int(vectors, c_size_t), q(1, vectors), -int(LM_ENDRESID_MODES, c_intptr_t), &
      1_c_intptr_t, measures(1), 2_c_intptr_t)
  do k = 1, vectors
    call expect(same_bits(measures(2 * k - 1), lm_endresid(q(:, vectors + 1 - k))), &
        'lm_endresid_many differs from lm_endresid')
  end do
  call lm_endseries_many(int(vectors, c_size_t), q, int(LM_ENDRESID_MODES, c_intptr_t), 1_c_intptr_t, &
      many(1, 1, 1), many(1, 2, 1), many(1, 3, 1), many(1, 4, 1), &
      int(4 * LM_ENDSERIES_COEFFICIENTS, c_intptr_t), 1_c_intptr_t)
  do k = 1, vectors
    call lm_endseries(q(:, k), rows(:, 1), rows(:, 2), rows(:, 3), rows(:, 4))
    call expect(all(same_bits(reshape(many(:, :, k), [size(rows)]), reshape(rows, [size(rows)]))), &
        'lm_endseries_many differs from lm_endseries')
  end do
  ! The wrappers over sections of steps, read and written where they lie (a packed copy, which
  ! the parent's strides do not describe, would give other values): every other vector from
  ! entries two apart, the measures last to first into every other place; the rows into
  ! sections of one array, then with one row of its own (of other strides).
  wide = -1
  wide(1::2, :) = q
  measures = -1
  call lm_endresid_vectors(wide(1::2, vectors:1:-2), measures(1:5:2))
  do k = 1, 3
    call expect(same_bits(measures(2 * k - 1), lm_endresid(q(:, vectors + 2 - 2 * k))), &
        'lm_endresid_vectors of a section differs from lm_endresid')
  end do
  call expect(all(same_bits(measures(2:6:2), -1.0_c_double)), &
      'lm_endresid_vectors writes between the places of its section')
  do round = 1, 2
    many = -1
    if (round == 1) then
      call lm_endseries_vectors(wide(1::2, 1:vectors:2), many(:, 1, 1:3), many(:, 2, 1:3), &
          many(:, 3, 1:3), many(:, 4, 1:3))
    else
      call lm_endseries_vectors(wide(1::2, 1:vectors:2), many(:, 1, 1:3), own_row, &
          many(:, 3, 1:3), many(:, 4, 1:3))
      many(:, 2, 1:3) = own_row
    end if
    do k = 1, 3
      call lm_endseries(q(:, 2 * k - 1), rows(:, 1), rows(:, 2), rows(:, 3), rows(:, 4))
      call expect(all(same_bits(reshape(many(:, :, k), [size(rows)]), reshape(rows, [size(rows)]))), &
          'lm_endseries_vectors of a section differs from lm_endseries')
    end do
  end do

  do round = 0, 3
    degree = 10 * round
    do i = 1, points
      x(i) = 0.5_c_double + 0.75_c_double * next_value(0)
    end do
    call expect(lm_legendre(x, int(points, c_size_t), degree, table) == LM_SUCCESS, &
        'lm_legendre refuses a degree it serves')
    call print_call('legendre', x, reshape(table(:, 0:degree), [points * (degree + 1)]), degree)
    ! The same table from the points taken last to first, into columns further apart than the
    ! points: the rows between the columns stay as they were.
    strided = -1
    call expect(lm_legendre_strided(x(points), int(points, c_size_t), -1_c_intptr_t, degree, strided, &
        int(spread * points, c_intptr_t)) == LM_SUCCESS, 'lm_legendre_strided refuses a table')
    call expect(all(same_bits(reshape(strided(points:1:-1, 0:degree), [points * (degree + 1)]), &
        reshape(table(:, 0:degree), [points * (degree + 1)]))), &
        'lm_legendre_strided differs from lm_legendre')
    call expect(all(same_bits(strided(points + 1:, 0:degree), -1.0_c_double)), &
        'lm_legendre_strided writes between the columns')
  end do

  ! What the library refuses, with the module's codes and the library's texts.
  call expect(lm_legendre(x, int(points, c_size_t), -2, table) == LM_BAD_DEGREE, &
      'a degree of -2 is not LM_BAD_DEGREE')
  call expect(lm_legendre_strided(x, int(points, c_size_t), 1_c_intptr_t, 2, table, 1_c_intptr_t) &
      == LM_COLUMNS_OVERLAP, 'overlapping columns are not LM_COLUMNS_OVERLAP')
  call expect(index(text_of(lm_status_text(LM_BAD_DEGREE)), 'degree') > 0, &
      'the text of LM_BAD_DEGREE does not name the degree')
  call expect(text_of(lm_status_text(LM_SUCCESS)) /= text_of(lm_status_text(LM_COLUMNS_OVERLAP)), &
      'two statuses with one text')

contains

  ! lm_endresid_many of one vector, into an output of its own that held -1 before. The test
  ! builds this at -O2, where the compiler takes the interface at its word: were the output
  ! declared intent(in), the -1 would be returned.
  function endresid_many_of_one(q) result(e)
    real(c_double), intent(in) :: q(:)
    real(c_double) :: e, measure(1)
    measure = -1
    call lm_endresid_many(1_c_size_t, q, 0_c_intptr_t, 1_c_intptr_t, measure, 0_c_intptr_t)
    e = measure(1)
  end function endresid_many_of_one

  ! Doubles exact on every platform: a sequence of the Park-Miller generator (whose products
  ! fit 64 bits), scaled by powers of two.
  function next_value(scale) result(value)
    integer, intent(in) :: scale
    real(c_double) :: value
    state = mod(48271_c_int64_t * state, 2147483647_c_int64_t)
    value = real(state - 1073741824_c_int64_t, c_double) / 1073741824.0_c_double
    value = value * 2.0_c_double**scale
  end function next_value

  elemental function same_bits(a, b) result(same)
    real(c_double), intent(in) :: a, b
    logical :: same
    same = transfer(a, 0_c_int64_t) == transfer(b, 0_c_int64_t)
  end function same_bits

  subroutine print_call(name, inputs, results, degree)
    character(len=*), intent(in) :: name
    real(c_double), intent(in) :: inputs(:), results(:)
    integer, intent(in), optional :: degree
    character(len=12) :: counts
    write (*, '(a)', advance='no') name
    if (present(degree)) then
      write (counts, '(i0)') degree
      write (*, '(1x, a)', advance='no') trim(counts)
      write (counts, '(i0)') size(inputs)
      write (*, '(1x, a)', advance='no') trim(counts)
    end if
    call print_bits(inputs)
    write (*, '(a)', advance='no') ' :'
    call print_bits(results)
    write (*, '(a)') ''
  end subroutine print_call

  subroutine print_bits(values)
    real(c_double), intent(in) :: values(:)
    integer :: j
    do j = 1, size(values)
      write (*, '(1x, z16.16)', advance='no') transfer(values(j), 0_c_int64_t)
    end do
  end subroutine print_bits

  ! A C string as Fortran text.
  function text_of(string) result(text)
    type(c_ptr), intent(in) :: string
    character(len=:), allocatable :: text
    character(kind=c_char), pointer :: chars(:)
    integer :: length
    call c_f_pointer(string, chars, [1000])
    length = 0
    do while (chars(length + 1) /= c_null_char)
      length = length + 1
    end do
    allocate (character(len=length) :: text)
    do length = 1, len(text)
      text(length:length) = chars(length)
    end do
  end function text_of

  subroutine check_version()
    character(len=40) :: macros
    write (macros, '(i0, ".", i0, ".", i0)') LM_VERSION_MAJOR, LM_VERSION_MINOR, LM_VERSION_PATCH
    call expect(text_of(lm_version()) == LM_MODULE_VERSION, 'the library is not the module''s version')
    call expect(trim(macros) == LM_MODULE_VERSION, 'the version numbers are not the module''s version')
  end subroutine check_version

  subroutine expect(holds, what)
    logical, intent(in) :: holds
    character(len=*), intent(in) :: what
    if (.not. holds) then
      write (error_unit, '(a)') 'consumer.f90: ' // what
      stop 1
    end if
  end subroutine expect

end program consumer
