# add_cross_build(<name> PROJECT <source folder> [TOOLCHAIN <file>] [BYPRODUCTS <files>...]
# [ARGUMENTS <-D...>...]): the project in <source folder>, configured with the toolchain file
# (or, for this machine itself, this build's own compiler), this build's module list and options
# (the tests and the benchmarks built only where this build builds its own) and the ARGUMENTS
# into ${CMAKE_BINARY_DIR}/<name>, built with every build of this one (it rebuilds only what
# changed). <name>_DIR is its build folder.
#
# This machine's modules are compared bitwise, NaNs included, with this build's own: every
# number is the same from any compiler, but a NaN's sign is not. IEEE arithmetic leaves it
# unspecified, and compilers differ in where they put a negation (GCC computes 5005 p_0^5 as
# the negation of -5005 p_0^5 that another coefficient needs, clang as written), so both sides
# must come from one compiler.
include(ExternalProject)
function(add_cross_build name)
  cmake_parse_arguments(ARG "" "PROJECT;TOOLCHAIN" "BYPRODUCTS;ARGUMENTS" ${ARGN})
  set(binary_dir ${CMAKE_BINARY_DIR}/${name})
  list(TRANSFORM ARG_BYPRODUCTS PREPEND ${binary_dir}/)
  set(compiler -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER})
  if(ARG_TOOLCHAIN)
    set(compiler -DCMAKE_TOOLCHAIN_FILE:FILEPATH=${ARG_TOOLCHAIN})
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${ARG_PROJECT}
    BINARY_DIR ${binary_dir}
    CMAKE_CACHE_ARGS ${compiler}
                     -DCMAKE_BUILD_TYPE:STRING=Release
                     -DMODULES:STRING=${MODULES}
                     -DWARNINGS_AS_ERRORS:BOOL=${WARNINGS_AS_ERRORS}
                     -DBUILD_TESTING:BOOL=${BUILD_TESTING}
                     -DBUILD_BENCHMARKS:BOOL=${BUILD_BENCHMARKS}
                     ${ARG_ARGUMENTS}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ARG_BYPRODUCTS}
    INSTALL_COMMAND "")
  set(${name}_DIR ${binary_dir} PARENT_SCOPE)
endfunction()
