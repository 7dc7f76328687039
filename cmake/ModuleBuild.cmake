# The modules of MODULES in a CMake build: the flags of cmake/ModuleFlags.cmake for every target
# after this, the check that each module's folder holds every piece, every module's signature
# read, and calls/, each module's folder and then each binding's folder added. Included by the
# main build and by the cross builds that compile the modules with those flags (platforms/linux,
# windows and arm64, each a project of its own configured with MODULES and the bindings it
# builds); the kit's build (platforms/kit) takes no flag of ours, as a stranger's would.
if(NOT MODULES)
  message(FATAL_ERROR "MODULES names no module")
endif()
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH SOURCE_ROOT)
list(APPEND CMAKE_MODULE_PATH ${SOURCE_ROOT}/cmake)
include(ModuleFlags)

set(CMAKE_CXX_STANDARD ${MODULE_CXX_STANDARD})
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
option(WARNINGS_AS_ERRORS "Treat build warnings as errors" ON)

# One arithmetic for every module and host, and for the tests of it (cmake/ModuleFlags.cmake).
add_compile_options(${FLOATING_POINT_FLAGS} -Wall -Wextra -Wpedantic -Wshadow)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
# Inline variables as ordinary weak symbols, where the compiler accepts the flag.
add_compile_options(${MODULE_SYMBOL_FLAGS})

# A module is its folder, holding these pieces under these names (<m> the module's), and its
# name in MODULES: every build, test host, release file and text takes the rest from the list.
# Its tests are under its own tests/ (its C++ tests too, <name>_test.cpp with the libraries of
# tests/tests.cmake, which tests/CMakeLists.txt finds by folder).
set(MODULE_PIECES
    CMakeLists.txt   # its compute target, and add_module(<m> ...)
    signature.json   # its signature, which every binding reads (cmake/Signatures.cmake)
    <m>.m            # its help (Texinfo), tests and %!demo, for every host
    <m>.py           # its Python function and its docstring
    tests/test_<m>.py          # its Python tests
    tests/<m>_host_calls.cpp   # its cases of the table of host calls
    tests/<m>_host_test.m      # its tests inside GNU Octave
    tests/<m>_known_results.m  # what a newly built module must give (the kit's check)
    tests/fuzz)                # its fuzzer's seeds
# The Python package's build alone (setup.py, PYTHON_PACKAGE_ONLY) reads no help, Octave test,
# known results or fuzz seed, and its sdist carries none.
if(PYTHON_PACKAGE_ONLY)
  list(REMOVE_ITEM MODULE_PIECES <m>.m tests/<m>_host_test.m tests/<m>_known_results.m tests/fuzz)
endif()
set(missing_pieces)
foreach(module IN LISTS MODULES)
  foreach(piece IN LISTS MODULE_PIECES)
    string(REPLACE "<m>" ${module} file ${piece})
    if(NOT EXISTS ${SOURCE_ROOT}/${module}/${file})
      list(APPEND missing_pieces ${module}/${file})
    endif()
  endforeach()
  if(EXISTS ${SOURCE_ROOT}/${module}/${module}.m)
    file(STRINGS ${SOURCE_ROOT}/${module}/${module}.m demo REGEX "^%!demo")
    if(NOT demo)
      list(APPEND missing_pieces "${module}/${module}.m's %!demo")
    endif()
  endif()
endforeach()
if(missing_pieces)
  list(JOIN missing_pieces ", " missing_pieces)
  message(FATAL_ERROR "A module's folder lacks a piece that every module has: ${missing_pieces} "
                      "(cmake/ModuleBuild.cmake lists them, with what each is for)")
endif()

# What the build writes for the sources to include (signatures, help texts, the module list, the
# bindings' units of each mode-vector module), by the same paths as the sources' own headers.
set(GENERATED_ROOT ${CMAKE_BINARY_DIR}/generated)
include_directories(${SOURCE_ROOT} ${GENERATED_ROOT})
include(Signatures)
add_subdirectory(${SOURCE_ROOT}/calls calls)
foreach(module IN LISTS MODULES)
  add_subdirectory(${SOURCE_ROOT}/${module} ${module})
endforeach()
# The bindings, each a folder of bindings/ that builds every target of its own for every module
# (and, in a build of another platform, that platform's flavour): those of bindings/bindings.txt,
# or, where the build of a platform names them, MODULE_BINDINGS (platforms/platforms.cmake).
if(NOT DEFINED MODULE_BINDINGS)
  set(binding_list ${SOURCE_ROOT}/bindings/bindings.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${binding_list})
  file(STRINGS ${binding_list} binding_lines REGEX "^[^#]")
  set(MODULE_BINDINGS)
  foreach(line IN LISTS binding_lines)
    string(STRIP "${line}" line)
    list(APPEND MODULE_BINDINGS ${line})
  endforeach()
endif()
foreach(binding IN LISTS MODULE_BINDINGS)
  add_subdirectory(${SOURCE_ROOT}/bindings/${binding} bindings/${binding})
endforeach()

include(ModuleList)
