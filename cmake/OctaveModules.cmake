# The modules for GNU Octave, each beside its help file: as MEX files (<module>.mex, against
# Octave's own mex.h) in ${OCTAVE_MODULE_DIR}, the host-level test of the gateways that the
# other host's modules are built from; and in Octave's own extension interface (<module>.oct) in
# ${OCTAVE_NATIVE_DIR}, what Octave users run.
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

set(OCTAVE_MODULES_BUILT ON)
set(OCTAVE_MODULE_DIR ${CMAKE_BINARY_DIR}/octave)
set(OCTAVE_NATIVE_DIR ${CMAKE_BINARY_DIR}/octave-native)

# add_octave_module(<target> <interface target> <directory> <suffix> <module>): <module><suffix>
# in <directory>, with its help <module>.m beside it (help reads a compiled function's text
# from there).
function(add_octave_module target interface directory suffix module)
  add_library(${target} MODULE)
  # Octave's headers are a third party's: their warnings are not ours to fail on.
  target_include_directories(${target} SYSTEM PRIVATE ${OCTAVE_INCLUDE_DIR}/..
                                                      ${OCTAVE_INCLUDE_DIR})
  target_link_directories(${target} PRIVATE ${OCTAVE_LIBRARY_DIR})
  target_link_libraries(${target} PRIVATE ${interface} octinterp octave)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ${suffix} LIBRARY_OUTPUT_DIRECTORY ${directory})
  if(EXISTS ${SOURCE_ROOT}/${module}/${module}.m)
    configure_file(${SOURCE_ROOT}/${module}/${module}.m ${directory}/${module}.m COPYONLY)
  endif()
endfunction()

foreach(module IN LISTS MODULES)
  add_octave_module(${module}_octave ${module}_module ${OCTAVE_MODULE_DIR} .mex ${module})
  add_octave_module(${module}_octave_native ${module}_native_module ${OCTAVE_NATIVE_DIR} .oct
                    ${module})
  # A native gateway carries its help as its docstring, from the same text.
  target_include_directories(${module}_octave_native PRIVATE ${HELP_HEADER_DIR}/${module})
endforeach()

# Every module's demo and the example, run without a display, each figure printed to a file
# (gnuplot draws them; see the README): the target demo into ${CMAKE_BINARY_DIR}/demo, and the
# target figures, the README's pictures, into doc/figures.
set(figure_modules ${MODULES})
list(TRANSFORM figure_modules APPEND _octave_native)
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
