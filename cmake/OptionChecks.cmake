# Option combinations that cannot work stop here, with what to change, rather than at compile
# or test time; and require_program() makes a missing program an error when the tests or the
# release files need it.
if(BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BUILD_FUZZERS needs clang's libFuzzer, but the compiler is "
                      "${CMAKE_CXX_COMPILER_ID}: configure with a clang++ as CMAKE_CXX_COMPILER "
                      "or with -DBUILD_FUZZERS=OFF")
endif()
if(SANITIZERS AND BUILD_OCTAVE_MODULES)
  message(FATAL_ERROR "SANITIZERS=${SANITIZERS} would instrument the Octave modules, which load "
                      "into Octave's uninstrumented process (the sanitizer runtime must come "
                      "first): configure with -DBUILD_OCTAVE_MODULES=OFF")
endif()

# require_program(<variable> <what is left out> [FOR_RELEASE] NAMES <names>...): find_program,
# and when nothing is found a STATUS line saying what this build leaves out without it (a
# smaller build is a choice the defaults make, not a failure), or a configure error when
# REQUIRE_EVERY_HOST is on (or, for a program the release files need, REQUIRE_RELEASE_TOOLCHAINS).
function(require_program variable what_is_left_out)
  cmake_parse_arguments(ARG "FOR_RELEASE" "" "NAMES" ${ARGN})
  find_program(${variable} NAMES ${ARG_NAMES})
  if(${variable})
    return()
  endif()
  list(JOIN ARG_NAMES " or " names)
  if(REQUIRE_EVERY_HOST OR (ARG_FOR_RELEASE AND REQUIRE_RELEASE_TOOLCHAINS))
    message(FATAL_ERROR "${names} not found, and it is required: install it "
                        "(bash scripts/run.sh test or release does) or configure with "
                        "-DREQUIRE_EVERY_HOST=OFF -DREQUIRE_RELEASE_TOOLCHAINS=OFF")
  endif()
  message(STATUS "Without ${names}: ${what_is_left_out} (-DREQUIRE_EVERY_HOST=ON would stop "
                 "here instead)")
endfunction()

# require_package(<package> <what is left out> <Debian's package>): find_package, and when the
# package is not found a STATUS line saying what this build leaves out without it, or a
# configure error when REQUIRE_EVERY_HOST is on. A macro, so that <package>_FOUND is the
# caller's.
macro(require_package package what_is_left_out debian_package)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND)
    if(REQUIRE_EVERY_HOST)
      message(FATAL_ERROR "${package} not found (Debian: ${debian_package}), and it is required: "
                          "install it (bash scripts/run.sh test does) or configure with "
                          "-DREQUIRE_EVERY_HOST=OFF")
    endif()
    message(STATUS "Without ${package} (Debian: ${debian_package}): ${what_is_left_out}")
  endif()
endmacro()
