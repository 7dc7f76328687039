# add_generated_compute(<target> <source> <generated file>): a compute routine that includes a
# generated table body from the build tree.
function(add_generated_compute target source generated)
  add_library(${target} STATIC ${source} ${generated})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${GENERATED_DIR})
  add_dependencies(${target} generated_tables)
endfunction()

# add_module_gateway(<module> GATEWAY <source> COMPUTE <target>): the gateway compiled against
# the substitute host, with mexFunction renamed <module>_gateway so that tests and fuzzers can
# hold all three modules in one program.
function(add_module_gateway module)
  cmake_parse_arguments(ARG "" "GATEWAY;COMPUTE" "" ${ARGN})
  set(${module}_GATEWAY_SOURCE ${ARG_GATEWAY} CACHE INTERNAL "")
  set(${module}_COMPUTE_TARGET ${ARG_COMPUTE} CACHE INTERNAL "")
  set_property(GLOBAL APPEND PROPERTY MODULE_NAMES ${module})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_library(${module}_gateway STATIC ${ARG_GATEWAY} ${HOST_INPUT_CHECKS_SOURCE})
  target_compile_definitions(${module}_gateway PRIVATE mexFunction=${module}_gateway)
  target_include_directories(${module}_gateway PRIVATE ${HOST_INCLUDE_DIR})
  target_link_libraries(${module}_gateway PUBLIC host_api ${ARG_COMPUTE})
endfunction()
