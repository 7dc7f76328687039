# Option combinations that cannot work stop here, with what to change, rather than at compile
# or test time; and require_program() makes a missing host program an error when every host's
# suite is required.
if(BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BUILD_FUZZERS needs clang's libFuzzer, but the compiler is "
                      "${CMAKE_CXX_COMPILER_ID}: configure with -DCMAKE_CXX_COMPILER=clang++-14 "
                      "or with -DBUILD_FUZZERS=OFF")
endif()
if(SANITIZERS AND BUILD_OCTAVE_MODULES AND NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "SANITIZERS=${SANITIZERS} would instrument the Octave modules, which load "
                      "into Octave's uninstrumented process (the sanitizer runtime must come "
                      "first): configure with -DBUILD_OCTAVE_MODULES=OFF")
endif()

# find_program(<variable> <names...>), and then: when not found, a STATUS line saying what is
# left out, or a configure error when REQUIRE_EVERY_HOST is on.
function(require_program variable what_is_left_out)
  find_program(${variable} NAMES ${ARGN})
  if(${variable})
    return()
  endif()
  list(JOIN ARGN " or " names)
  if(REQUIRE_EVERY_HOST)
    message(FATAL_ERROR "${names} not found, and REQUIRE_EVERY_HOST is on: install it "
                        "(bash scripts/run.sh test does) or configure with -DREQUIRE_EVERY_HOST=OFF")
  endif()
  message(STATUS "${names} not found: ${what_is_left_out}")
endfunction()
