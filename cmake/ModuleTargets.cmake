# add_module(<module> GATEWAY <source> COMPUTE <target>): the target <module>_module carries the
# gateway and the input checks as sources, and the compute routine as a library, to every
# flavour that links it (test gateway, Octave module, Windows module). It names no "mex.h":
# each flavour brings its host's.
function(add_module module)
  cmake_parse_arguments(ARG "" "GATEWAY;COMPUTE" "" ${ARGN})
  add_library(${module}_module INTERFACE)
  target_sources(${module}_module INTERFACE ${ARG_GATEWAY})
  target_link_libraries(${module}_module INTERFACE host_checks ${ARG_COMPUTE})
endfunction()
