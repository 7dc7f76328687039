# The language, the optimization and the one arithmetic of every module, stated once: the CMake
# builds take them, and so do the builds outside CMake (the Octave package's Makefile and the
# kit's build_modules), as MODULE_COMPILE_FLAGS.
set(MODULE_CXX_STANDARD 20)
# Bonnet's inner loop over a block of points vectorises at -O3 (1.5 to 2.3 times faster than at
# -O2), and the correctly rounded series run faster there too; the values are the same bits.
set(MODULE_OPTIMIZATION -O3)
# No fused multiply-add, so the results are the bits of the written order of operations on every
# platform (the sources also switch contraction off themselves: host/floating_point.h).
set(FLOATING_POINT_FLAGS -ffp-contract=off)
list(JOIN FLOATING_POINT_FLAGS " " floating_point_words)
set(MODULE_COMPILE_FLAGS "-std=c++${MODULE_CXX_STANDARD} ${MODULE_OPTIMIZATION} ${floating_point_words}")
