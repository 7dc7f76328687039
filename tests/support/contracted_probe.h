// What floating_point::arithmetic_is_contracted() says in a unit built with contraction forced
// on (contracted_probe.cpp). Call only where the processor has fused multiply-adds.
#ifndef TESTS_SUPPORT_CONTRACTED_PROBE_H
#define TESTS_SUPPORT_CONTRACTED_PROBE_H

bool probe_of_a_contracted_build();

#endif
