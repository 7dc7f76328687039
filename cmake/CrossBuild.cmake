# add_cross_build(<name> PROJECT <source folder> [TOOLCHAIN <file>] [BYPRODUCTS <files>...]
# [ARGUMENTS <-D...>...]): the project in <source folder>, configured with the toolchain file
# (or the system's own compiler), this build's module list and options (the tests and the
# benchmarks built only where this build builds its own) and the ARGUMENTS into
# ${CMAKE_BINARY_DIR}/<name>, built with every build of this one (it rebuilds only what
# changed). <name>_DIR is its build folder.
include(ExternalProject)
function(add_cross_build name)
  cmake_parse_arguments(ARG "" "PROJECT;TOOLCHAIN" "BYPRODUCTS;ARGUMENTS" ${ARGN})
  set(binary_dir ${CMAKE_BINARY_DIR}/${name})
  list(TRANSFORM ARG_BYPRODUCTS PREPEND ${binary_dir}/)
  set(toolchain)
  if(ARG_TOOLCHAIN)
    set(toolchain -DCMAKE_TOOLCHAIN_FILE:FILEPATH=${ARG_TOOLCHAIN})
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${ARG_PROJECT}
    BINARY_DIR ${binary_dir}
    CMAKE_CACHE_ARGS ${toolchain}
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
