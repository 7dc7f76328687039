# The modules as GNU Octave MEX files (<module>.mex), built from the same gateway and compute
# sources with the flags that mkoctfile reports, into ${OCTAVE_MODULE_DIR} beside their help
# files.
find_program(MKOCTFILE mkoctfile)
find_program(OCTAVE_CLI octave-cli)
if(NOT MKOCTFILE OR NOT OCTAVE_CLI)
  message(STATUS "mkoctfile or octave-cli not found: the Octave modules are not built")
  return()
endif()

function(mkoctfile_value variable out)
  execute_process(COMMAND ${MKOCTFILE} -p ${variable} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
mkoctfile_value(OCTINCLUDEDIR OCTAVE_INCLUDE_DIR)
mkoctfile_value(OCTLIBDIR OCTAVE_LIBRARY_DIR)

set(OCTAVE_MODULE_DIR ${CMAKE_BINARY_DIR}/octave CACHE INTERNAL "Where the .mex files go")
get_property(module_names GLOBAL PROPERTY MODULE_NAMES)
foreach(module IN LISTS module_names)
  add_library(${module}_octave MODULE ${${module}_GATEWAY_SOURCE} ${HOST_INPUT_CHECKS_SOURCE})
  # Octave's own mex.h, never ours.
  target_include_directories(${module}_octave PRIVATE ${OCTAVE_INCLUDE_DIR}/.. ${OCTAVE_INCLUDE_DIR}
                             ${HOST_INCLUDE_DIR})
  target_link_directories(${module}_octave PRIVATE ${OCTAVE_LIBRARY_DIR})
  target_link_libraries(${module}_octave PRIVATE ${${module}_COMPUTE_TARGET} octinterp octave)
  target_link_options(${module}_octave PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${module}_octave PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ".mex"
    LIBRARY_OUTPUT_DIRECTORY ${OCTAVE_MODULE_DIR})
  # help <module> reads the text of the .m file beside the .mex.
  configure_file(${CMAKE_SOURCE_DIR}/${module}/${module}.m ${OCTAVE_MODULE_DIR}/${module}.m COPYONLY)
endforeach()
