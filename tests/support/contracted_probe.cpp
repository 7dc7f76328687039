// The contraction probe as a build with contraction forced on sees it: this unit is compiled
// with clang's -ffp-contract=fast (which disregards the sources' own switch) and fused
// multiply-adds.
#include "calls/floating_point.h"

#include "tests/support/contracted_probe.h"

bool probe_of_a_contracted_build() {
  return floating_point::arithmetic_is_contracted();
}
