// A module built with contraction anyway refuses every call, which rests on the probe seeing
// the contraction. (This program holds no other unit that asks the probe: each unit that
// includes floating_point.h compiles it with its own flags.)
#include <gtest/gtest.h>

#include "tests/support/contracted_probe.h"

namespace {

TEST(ContractionProbe, SeesAContractedBuild) {
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no fused multiply-add";
  EXPECT_TRUE(probe_of_a_contracted_build());
}

}  // namespace
