# add_module(<module> COMPUTE <target> CATEGORY <text>), in the module's folder: the target
# <module>_module carries its MEX gateway <module>_gateway.cpp and the input checks (its own,
# <module>_call.h, shared by both gateways, and the host's) as sources, and the compute routine
# as a library, to every flavour that links it (test gateway, Octave MEX file, the other host's
# modules); <module>_native_module does the same for its gateway in GNU Octave's own extension
# interface, <module>_native.cpp. Neither names a "mex.h" or Octave's headers: each flavour
# brings its host's. The compute target is built with every module's optimization; CATEGORY
# heads the module in the Octave package's INDEX. Both are properties of <module>_module
# (MODULE_COMPUTE, MODULE_CATEGORY).
function(add_module module)
  cmake_parse_arguments(ARG "" "COMPUTE;CATEGORY" "" ${ARGN})
  set(checks ${module}_call.h)
  add_library(${module}_module INTERFACE)
  target_sources(${module}_module INTERFACE ${module}_gateway.cpp ${checks})
  target_include_directories(${module}_module INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_module INTERFACE host_mex_checks ${ARG_COMPUTE})
  add_library(${module}_native_module INTERFACE)
  target_sources(${module}_native_module INTERFACE ${module}_native.cpp ${checks})
  target_include_directories(${module}_native_module INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_native_module INTERFACE host_octave_checks ${ARG_COMPUTE})
  target_compile_options(${ARG_COMPUTE} PRIVATE ${MODULE_OPTIMIZATION})
  set_target_properties(${module}_module PROPERTIES MODULE_COMPUTE ${ARG_COMPUTE}
                                                    MODULE_CATEGORY "${ARG_CATEGORY}")
endfunction()

# module_headers(<target> [PUBLIC]): every module's headers, its compute routine's among them,
# for a target that uses their declarations and constants without linking their code (a
# stand-in host that loads the modules); PUBLIC for those that link the target too.
function(module_headers target)
  set(scope PRIVATE)
  if(ARGV1 STREQUAL PUBLIC)
    set(scope PUBLIC)
  endif()
  foreach(module IN LISTS MODULES)
    get_target_property(compute ${module}_module MODULE_COMPUTE)
    target_include_directories(${target} ${scope} ${SOURCE_ROOT}/${module}
                               $<TARGET_PROPERTY:${compute},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# module_sources(<module> <GATEWAY|NATIVE|COMPUTE> <out>): every source file, headers included,
# that the module's flavour compiles: its gateway, the input checks and its compute routine (or
# only the compute routine), as absolute paths (for the release files, which carry the sources
# themselves, and the C library).
function(module_sources module kind out)
  set(interface ${module}_module host_mex_checks host_checks)
  if(kind STREQUAL NATIVE)
    set(interface ${module}_native_module host_octave_checks host_checks)
  elseif(kind STREQUAL COMPUTE)
    set(interface)
  endif()
  get_target_property(compute ${module}_module MODULE_COMPUTE)
  set(files)
  foreach(target ${interface} host_arithmetic)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(APPEND files ${sources})
  endforeach()
  get_target_property(sources ${compute} SOURCES)
  get_target_property(source_dir ${compute} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    list(APPEND files ${source})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
