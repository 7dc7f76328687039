# The modules as GNU Octave MEX files (<module>.mex), each from its module target, against
# Octave's own mex.h, into ${OCTAVE_MODULE_DIR} beside their help files.
require_program(MKOCTFILE "the Octave modules and their host tests are not built" mkoctfile)
require_program(OCTAVE_CLI "the Octave modules and their host tests are not built" octave-cli)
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

set(OCTAVE_MODULE_DIR ${CMAKE_BINARY_DIR}/octave)

# add_octave_mex(<module>): <module>_octave, the MEX file <module>.mex with its help <module>.m.
function(add_octave_mex module)
  add_library(${module}_octave MODULE)
  # Octave's headers are a third party's: their warnings are not ours to fail on.
  target_include_directories(${module}_octave SYSTEM PRIVATE ${OCTAVE_INCLUDE_DIR}/..
                                                             ${OCTAVE_INCLUDE_DIR})
  target_link_directories(${module}_octave PRIVATE ${OCTAVE_LIBRARY_DIR})
  target_link_libraries(${module}_octave PRIVATE ${module}_module octinterp octave)
  target_link_options(${module}_octave PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${module}_octave PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ".mex"
    LIBRARY_OUTPUT_DIRECTORY ${OCTAVE_MODULE_DIR})
  # help <module> reads the text of the .m file beside the .mex.
  configure_file(${PROJECT_SOURCE_DIR}/${module}/${module}.m ${OCTAVE_MODULE_DIR}/${module}.m
                 COPYONLY)
endfunction()

foreach(module IN LISTS MODULES)
  add_octave_mex(${module})
endforeach()
