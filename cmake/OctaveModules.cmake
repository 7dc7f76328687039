# The modules for GNU Octave, each beside its help file: as MEX files (<module>.mex, against
# Octave's own mex.h, the target <module>_mex_octave) in ${OCTAVE_MODULE_DIR}, the host-level
# test of the gateways that the other host's modules are built from; and in Octave's own
# extension interface (<module>.oct, the target <module>_oct) in ${OCTAVE_NATIVE_DIR}, what
# Octave users run.
require_program(MKOCTFILE "the Octave modules and their host tests are not built" NAMES mkoctfile)
require_program(OCTAVE_CLI "the Octave modules and their host tests are not built"
                NAMES octave-cli)
if(NOT MKOCTFILE OR NOT OCTAVE_CLI)
  return()
endif()

function(mkoctfile_value variable out)
  execute_process(COMMAND ${MKOCTFILE} -p ${variable} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
mkoctfile_value(OCTINCLUDEDIR OCTAVE_INCLUDE_DIR)
mkoctfile_value(OCTLIBDIR OCTAVE_LIBRARY_DIR)
mkoctfile_value(OCTAVE_VERSION OCTAVE_VERSION)

# What a MEX file links and carries, as mkoctfile --mex makes it for this Octave. Octave 10 moved
# the MEX interface into a library of its own, liboctmex, which mkoctfile --mex links instead of
# liboctinterp and liboctave and reports as LIBOCTMEX (an older mkoctfile calls the variable
# unknown); and its MEX files carry the integer __octave_mex_soversion__, the interface version
# the file was built for, which Octave 11 requires of every MEX file it loads ("No SOVERSION
# found in .mex file function"). mkoctfile writes that definition into a C file of its own at
# each link, and neither Octave's headers nor mkoctfile -p give the number: so a probe built by
# mkoctfile --mex reads the definition it was linked with (a weak reference, null where there is
# none), and this Octave reports it by loading the probe. An Octave without liboctmex is left as
# before: the MEX files link liboctinterp and liboctave, which hold its MEX interface, and carry
# no number. OCTAVE_MEX_LIBRARIES: the libraries of the MEX files; OCTAVE_MEX_SOVERSION: the
# number, empty for none.
execute_process(COMMAND ${MKOCTFILE} -p LIBOCTMEX OUTPUT_VARIABLE octave_mex_library
                RESULT_VARIABLE no_mex_library ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(no_mex_library OR octave_mex_library STREQUAL "")
  set(OCTAVE_MEX_LIBRARIES octinterp octave)
  set(OCTAVE_MEX_SOVERSION "")
else()
  separate_arguments(OCTAVE_MEX_LIBRARIES UNIX_COMMAND "${octave_mex_library}")
  # Probed once for each mkoctfile and Octave version.
  set(probed "${MKOCTFILE} ${OCTAVE_VERSION}")
  if(NOT OCTAVE_MEX_SOVERSION_PROBED STREQUAL probed)
    set(probe_dir ${CMAKE_BINARY_DIR}/octave-mex-probe)
    file(REMOVE_RECURSE ${probe_dir})
    file(WRITE ${probe_dir}/octave_mex_soversion_probe.c [=[
#include "mex.h"
extern const int __octave_mex_soversion__ __attribute__((weak));
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)nlhs, (void)nrhs, (void)prhs;
  plhs[0] = mxCreateDoubleScalar(&__octave_mex_soversion__ ? __octave_mex_soversion__ : -1);
}
]=])
    execute_process(COMMAND ${MKOCTFILE} --mex octave_mex_soversion_probe.c
                    WORKING_DIRECTORY ${probe_dir} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(failed)
      message(FATAL_ERROR "${MKOCTFILE} --mex could not build a probe MEX file in ${probe_dir}:\n"
                          "${output}")
    endif()
    execute_process(COMMAND ${OCTAVE_CLI} --no-history --no-init-file --no-window-system --quiet
                            --eval "printf ('[%d]\\n', octave_mex_soversion_probe ())"
                    WORKING_DIRECTORY ${probe_dir} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(failed OR NOT output MATCHES "\\[(-1|[0-9]+)\\]")
      message(FATAL_ERROR "${OCTAVE_CLI} did not run the probe MEX file that ${MKOCTFILE} --mex "
                          "built in ${probe_dir}:\n${output}")
    endif()
    set(soversion ${CMAKE_MATCH_1})
    if(soversion EQUAL -1)
      set(soversion "")
    endif()
    file(REMOVE_RECURSE ${probe_dir})
    set(OCTAVE_MEX_SOVERSION "${soversion}" CACHE INTERNAL
        "The __octave_mex_soversion__ of Octave's own MEX files, empty for none")
    set(OCTAVE_MEX_SOVERSION_PROBED "${probed}" CACHE INTERNAL
        "The mkoctfile and Octave version that OCTAVE_MEX_SOVERSION was probed with")
  endif()
endif()
set(octave_mex_soversion_source)
if(NOT OCTAVE_MEX_SOVERSION STREQUAL "")
  set(octave_mex_soversion_source ${CMAKE_BINARY_DIR}/octave_mex_soversion.cpp)
  file(CONFIGURE OUTPUT ${octave_mex_soversion_source} CONTENT [=[
// The interface version that Octave @OCTAVE_VERSION@ reads from every MEX file before it loads
// one, as mkoctfile --mex defines it (written by cmake/OctaveModules.cmake).
extern "C" __attribute__((visibility("default"))) const int __octave_mex_soversion__ =
    @OCTAVE_MEX_SOVERSION@;
]=] @ONLY)
  message(STATUS "Octave ${OCTAVE_VERSION}'s MEX files: ${octave_mex_library} and "
                 "__octave_mex_soversion__ = ${OCTAVE_MEX_SOVERSION}")
endif()

set(OCTAVE_MODULES_BUILT ON)
set(OCTAVE_MODULE_DIR ${CMAKE_BINARY_DIR}/octave)
set(OCTAVE_NATIVE_DIR ${CMAKE_BINARY_DIR}/octave-native)

# add_octave_module(<target> <interface target> <directory> <suffix> <module> <library>...):
# <module><suffix> in <directory>, linked with Octave's <library>s, with its help <module>.m
# beside it (help reads a compiled function's text from there).
function(add_octave_module target interface directory suffix module)
  add_library(${target} MODULE)
  # Octave's headers are a third party's: their warnings are not ours to fail on.
  target_include_directories(${target} SYSTEM PRIVATE ${OCTAVE_INCLUDE_DIR}/..
                                                      ${OCTAVE_INCLUDE_DIR})
  target_link_directories(${target} PRIVATE ${OCTAVE_LIBRARY_DIR})
  target_link_libraries(${target} PRIVATE ${interface} ${ARGN})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ${suffix} LIBRARY_OUTPUT_DIRECTORY ${directory})
  if(EXISTS ${SOURCE_ROOT}/${module}/${module}.m)
    configure_file(${SOURCE_ROOT}/${module}/${module}.m ${directory}/${module}.m COPYONLY)
  endif()
endfunction()

foreach(module IN LISTS MODULES)
  add_octave_module(${module}_mex_octave ${module}_mex_sources ${OCTAVE_MODULE_DIR} .mex ${module}
                    ${OCTAVE_MEX_LIBRARIES})
  target_sources(${module}_mex_octave PRIVATE ${octave_mex_soversion_source})
  add_octave_module(${module}_oct ${module}_oct_sources ${OCTAVE_NATIVE_DIR} .oct
                    ${module} octinterp octave)
endforeach()

# Every module's demo and the example, run without a display, each figure printed to a file
# (gnuplot draws them; see the README): the target demo into ${CMAKE_BINARY_DIR}/demo, and the
# target figures, the README's pictures, into doc/figures.
set(figure_modules ${MODULES})
list(TRANSFORM figure_modules APPEND _oct)
foreach(target demo figures)
  set(folder ${CMAKE_BINARY_DIR}/demo)
  if(target STREQUAL figures)
    set(folder ${SOURCE_ROOT}/doc/figures)
  endif()
  add_custom_target(${target}
    COMMAND ${OCTAVE_CLI} --no-gui --no-history --no-init-file --no-window-system --quiet
            ${SOURCE_ROOT}/scripts/render_figures.m ${OCTAVE_NATIVE_DIR} ${folder} ${MODULES}
    DEPENDS ${figure_modules}
    COMMENT "Running every module's demo and the example, their figures into ${folder}"
    VERBATIM)
endforeach()
