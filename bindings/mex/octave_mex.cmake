# GNU Octave's MEX files as mkoctfile --mex makes them for the Octave that cmake/OctaveHost.cmake
# found: OCTAVE_MEX_LIBRARIES, OCTAVE_MEX_SOVERSION and octave_mex_soversion_source.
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
// one, as mkoctfile --mex defines it (written by bindings/mex/octave_mex.cmake).
extern "C" __attribute__((visibility("default"))) const int __octave_mex_soversion__ =
    @OCTAVE_MEX_SOVERSION@;
]=] @ONLY)
  message(STATUS "Octave ${OCTAVE_VERSION}'s MEX files: ${octave_mex_library} and "
                 "__octave_mex_soversion__ = ${OCTAVE_MEX_SOVERSION}")
endif()

