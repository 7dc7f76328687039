# The compute code and its bitwise tests cross-built for 64-bit ARM (cross/arm64) and run under
# qemu-user: the fused path that every 64-bit ARM processor takes, Apple silicon's among them.
include(CrossBuild)
require_program(ARM64_CXX "the compute code is not tested on 64-bit ARM" NAMES aarch64-linux-gnu-g++)
require_program(QEMU_AARCH64 "the compute code is not tested on 64-bit ARM" NAMES qemu-aarch64)
find_file(ARM64_GMP_HEADER gmp.h PATHS /usr/include/aarch64-linux-gnu NO_DEFAULT_PATH)
if(NOT ARM64_CXX OR NOT QEMU_AARCH64)
  return()
endif()
if(NOT ARM64_GMP_HEADER)
  if(REQUIRE_EVERY_HOST)
    message(FATAL_ERROR "GMP for arm64 not found, and REQUIRE_EVERY_HOST is on: install "
                        "libgmp-dev:arm64 and libgtest-dev:arm64 (bash scripts/run.sh test does)")
  endif()
  message(STATUS "GMP for arm64 not found: the compute code is not tested on 64-bit ARM")
  return()
endif()
add_cross_build(arm64 PROJECT ${SOURCE_ROOT}/cross/arm64
                TOOLCHAIN ${SOURCE_ROOT}/cmake/aarch64-linux.cmake)
add_test(NAME arm64_rounding_and_legendre_tests_under_qemu
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${arm64_DIR} --output-on-failure)
set_tests_properties(arm64_rounding_and_legendre_tests_under_qemu PROPERTIES TIMEOUT 900)
