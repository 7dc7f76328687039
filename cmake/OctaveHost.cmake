# GNU Octave as a host of the modules: its mkoctfile and octave-cli, its headers and libraries,
# the folders where the bindings put the modules they build for it (the MEX files in
# ${OCTAVE_MODULE_DIR}, those in Octave's own extension interface in ${OCTAVE_NATIVE_DIR}), and
# add_octave_module, which builds one such module beside its help. OCTAVE_MODULES_BUILT says
# that Octave is here; each binding that has a module for Octave builds it in its own folder.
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

set(OCTAVE_MODULES_BUILT ON)
set(OCTAVE_MODULE_DIR ${CMAKE_BINARY_DIR}/octave)
set(OCTAVE_NATIVE_DIR ${CMAKE_BINARY_DIR}/octave-native)

# add_octave_module(<target> <interface target> <directory> <suffix> <function> <library>...):
# <function><suffix> in <directory>, linked with Octave's <library>s, with its help
# <function>.m (${<function>_HELP}) beside it (help reads a compiled function's text from there).
function(add_octave_module target interface directory suffix function)
  add_library(${target} MODULE)
  # Octave's headers are a third party's: their warnings are not ours to fail on.
  target_include_directories(${target} SYSTEM PRIVATE ${OCTAVE_INCLUDE_DIR}/..
                                                      ${OCTAVE_INCLUDE_DIR})
  target_link_directories(${target} PRIVATE ${OCTAVE_LIBRARY_DIR})
  target_link_libraries(${target} PRIVATE ${interface} ${ARGN})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${function} PREFIX "" SUFFIX ${suffix} LIBRARY_OUTPUT_DIRECTORY ${directory})
  if(EXISTS ${${function}_HELP})
    configure_file(${${function}_HELP} ${directory}/${function}.m COPYONLY)
  endif()
endfunction()

