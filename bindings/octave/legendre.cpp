// Gateway of legendre(x, N) in GNU Octave's own extension interface: the same checks and table
// as the MEX gateway, written straight into Octave's own result array (a MEX result is filled
// with zeros and then copied by the host).
//
// Octave 7 zero-fills every new array, and on a large table that first touch of every page is
// most of the call's time. Octave 7 also lets an Array take a buffer from its own allocator
// type, so there the table is allocated here unwritten and filled once. Older versions take
// Octave's own Matrix, as before.
//
// The table asks for no huge pages. With the kernel's usual defrag setting ("madvise") a fault
// in an advised region compacts memory synchronously when no huge page is free, and through
// the allocator the advice outlives the table on memory that is reused: measured on 10^6
// points, N = 32, the advised table took 110-122 ms back to back but 548-919 ms after a few
// seconds idle, against 155-173 ms unadvised. A steady time beats a fast one on a quiet
// machine only.
#include <octave/version.h>

#include <memory>
#include <utility>

#include "bindings/octave/octave_arguments.h"
#include "legendre/legendre_call.h"
#include "legendre/legendre_help.h"

#if OCTAVE_MAJOR_VERSION >= 7
#define LEGENDRE_UNWRITTEN_TABLE 1
#endif

namespace {

#if LEGENDRE_UNWRITTEN_TABLE
// The allocator type of Octave's Array<double> (std::allocator, or a polymorphic allocator where
// Octave was built with one): the table is allocated with it, and Octave frees it with it.
template <class T, class Alloc>
Alloc allocator_of(const Array<T, Alloc>&);
using TableAllocator = decltype(allocator_of(std::declval<const Array<double>&>()));

// An n-by-columns array whose elements are not yet written. The array owns the buffer from the
// moment it exists, so an error or an interrupt before the table is returned frees it as Octave
// frees every array; until then the guard frees it the same way.
NDArray unwritten_table(octave_idx_type n, octave_idx_type columns) {
  using Traits = std::allocator_traits<TableAllocator>;
  TableAllocator allocator;
  const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(columns);
  auto release = [&](double* data) { Traits::deallocate(allocator, data, count); };
  std::unique_ptr<double, decltype(release)> guard(Traits::allocate(allocator, count), release);
  Array<double> owner(guard.get(), dim_vector(n, columns), allocator);
  guard.release();
  return NDArray(owner);
}
#endif

}  // namespace

DEFUN_DLD(legendre, args, nargout, legendre_help) {
  using legendre::module_name;
  calls::Fault fault;
  int32_t n = 0;
  if (!legendre::check_arguments(
          nargout, args.length(), [&](int i) { return octave_binding::octave_view(args(i)); }, n,
          fault))
    octave_binding::raise_octave_error(module_name, fault);
  const NDArray points = args(0).array_value();
  const double degree = args(1).array_value()(0);
  if (!legendre::check_degree(degree, fault))
    octave_binding::raise_octave_error(module_name, fault);
  const octave_idx_type columns = legendre::legendre_column_count(degree);
#if LEGENDRE_UNWRITTEN_TABLE
  NDArray table = unwritten_table(n, columns);
  // The only reference to the table: fortran_vec makes no copy.
  legendre::legendre_table(points.data(), n, degree, table.fortran_vec());
#else
  Matrix table(n, columns);
  legendre::legendre_table(points.data(), n, degree, table.fortran_vec());
#endif
  return ovl(table);
}
