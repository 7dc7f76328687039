# add_module(<module> GATEWAY <source> NATIVE <source> COMPUTE <target>): the target
# <module>_module carries the MEX gateway and the input checks as sources, and the compute
# routine as a library, to every flavour that links it (test gateway, Octave MEX file, Windows
# module); <module>_native_module does the same for the gateway in GNU Octave's own extension
# interface. Neither names a "mex.h" or Octave's headers: each flavour brings its host's.
function(add_module module)
  cmake_parse_arguments(ARG "" "GATEWAY;NATIVE;COMPUTE" "" ${ARGN})
  add_library(${module}_module INTERFACE)
  target_sources(${module}_module INTERFACE ${ARG_GATEWAY})
  target_include_directories(${module}_module INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_module INTERFACE host_checks ${ARG_COMPUTE})
  add_library(${module}_native_module INTERFACE)
  target_sources(${module}_native_module INTERFACE ${ARG_NATIVE})
  target_include_directories(${module}_native_module INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_native_module INTERFACE host_checks ${ARG_COMPUTE})
endfunction()
