# add_module(<module> GATEWAY <sources> NATIVE <sources> CHECKS <header> COMPUTE <target>
# CATEGORY <text>): the target <module>_module carries the MEX gateway and the input checks (the
# module's CHECKS of its calls, shared by both gateways, and the host's) as sources, and the
# compute routine as a library, to every flavour that links it (test gateway, Octave MEX file,
# the other host's modules); <module>_native_module does the same for the gateway in GNU
# Octave's own extension interface. Neither names a "mex.h" or Octave's headers: each flavour
# brings its host's. CATEGORY heads the module in the Octave package's INDEX.
function(add_module module)
  cmake_parse_arguments(ARG "" "CHECKS;COMPUTE;CATEGORY" "GATEWAY;NATIVE" ${ARGN})
  add_library(${module}_module INTERFACE)
  target_sources(${module}_module INTERFACE ${ARG_GATEWAY} ${ARG_CHECKS})
  target_include_directories(${module}_module INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_module INTERFACE host_mex_checks ${ARG_COMPUTE})
  add_library(${module}_native_module INTERFACE)
  target_sources(${module}_native_module INTERFACE ${ARG_NATIVE} ${ARG_CHECKS})
  target_include_directories(${module}_native_module INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_native_module INTERFACE host_octave_checks ${ARG_COMPUTE})
  set_target_properties(${module}_module PROPERTIES MODULE_COMPUTE ${ARG_COMPUTE}
                                                    MODULE_CATEGORY "${ARG_CATEGORY}")
endfunction()

# optimize_release(<target> <flags>...): compile the target's sources with these flags in
# optimized builds and in the Octave package, whose Makefile takes them from here.
function(optimize_release target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo>:${ARGN}>")
  set_property(TARGET ${target} PROPERTY RELEASE_OPTIMIZATION ${ARGN})
endfunction()

# module_headers(<target>): every module's headers, its compute routine's among them, for a
# target that uses their declarations and constants without linking their code (a stand-in
# host that loads the modules).
function(module_headers target)
  foreach(module IN LISTS MODULES)
    get_target_property(compute ${module}_module MODULE_COMPUTE)
    target_include_directories(${target} PRIVATE ${SOURCE_ROOT}/${module}
                               $<TARGET_PROPERTY:${compute},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# module_sources(<module> <GATEWAY|NATIVE> <out>): every source file, headers included, that the
# module's flavour compiles: its gateway, the input checks and its compute routine, as absolute
# paths (for the release files, which carry the sources themselves).
function(module_sources module kind out)
  set(interface ${module}_module host_mex_checks)
  if(kind STREQUAL NATIVE)
    set(interface ${module}_native_module host_octave_checks)
  endif()
  get_target_property(compute ${module}_module MODULE_COMPUTE)
  set(files)
  foreach(target ${interface} host_checks host_arithmetic)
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
