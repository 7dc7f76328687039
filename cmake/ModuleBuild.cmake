# The modules' sources and the one arithmetic they are built with, shared by the main build and
# every cross build (each a project of its own that includes this file with MODULES set).
if(NOT MODULES)
  message(FATAL_ERROR "MODULES names no module")
endif()
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH SOURCE_ROOT)
set(GENERATED_DIR ${SOURCE_ROOT}/generated)
list(APPEND CMAKE_MODULE_PATH ${SOURCE_ROOT}/cmake)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
option(WARNINGS_AS_ERRORS "Treat build warnings as errors" ON)

# One arithmetic for every module and host: no fused multiply-add, so the results are the bits
# of the written order of operations on every platform. (The Octave package's Makefile is
# written with the same flags.)
set(FLOATING_POINT_FLAGS -ffp-contract=off)
add_compile_options(${FLOATING_POINT_FLAGS} -Wall -Wextra -Wpedantic -Wshadow)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
# Inline variables (the generated tables among them) as ordinary weak symbols, not GNU unique
# ones: those would keep a module from being unloaded, and stay global in the C library's
# static archive, whose every symbol but its C functions is made local.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
  add_compile_options(-fno-gnu-unique)
endif()

add_subdirectory(${SOURCE_ROOT}/host host)
foreach(module IN LISTS MODULES)
  add_subdirectory(${SOURCE_ROOT}/${module} ${module})
endforeach()

include(ModuleList)
