# A module's targets are named <module>_<what it is>[_<host>]:
#   <module>_compute         its compute routine, a static library;
#   <module>_mex_sources     its MEX gateway's sources, an INTERFACE target;
#   <module>_oct_sources     its gateway's sources in GNU Octave's own interface, likewise;
#   <module>_mex_substitute  its MEX gateway for the substitute host, a static library with
#                            mexFunction renamed <module>_gateway (tests/, platforms/kit);
#   <module>_mex_octave      its MEX file for GNU Octave (<module>.mex);
#   <module>_oct             its module in GNU Octave's own interface (<module>.oct);
#   <module>_mex_linux, <module>_mex_windows  its modules for the other host's Linux and
#                            Windows builds (<module>.mexa64, .mexw32, .mexw64);
#   <module>_fuzzer          its gateway's fuzzer, an executable.
# A module's file is named <module> and its host's suffix, whichever target builds it.

# add_module(<module> COMPUTE <target> CATEGORY <text>), in the module's folder: the target
# <module>_mex_sources carries its MEX gateway <module>_gateway.cpp and the input checks (its
# own, <module>_call.h, shared by both gateways, and the host's) as sources, and the compute
# routine as a library, to every flavour that links it (test gateway, Octave MEX file, the other
# host's modules); <module>_oct_sources does the same for its gateway in GNU Octave's own
# extension interface, <module>_native.cpp. Neither names a "mex.h" or Octave's headers: each
# flavour brings its host's. The compute target is built with every module's optimization;
# CATEGORY heads the module in the Octave package's INDEX. Both are properties of
# <module>_mex_sources (MODULE_COMPUTE, MODULE_CATEGORY).
function(add_module module)
  cmake_parse_arguments(ARG "" "COMPUTE;CATEGORY" "" ${ARGN})
  set(checks ${module}_call.h)
  add_library(${module}_mex_sources INTERFACE)
  target_sources(${module}_mex_sources INTERFACE ${module}_gateway.cpp ${checks})
  target_include_directories(${module}_mex_sources INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_mex_sources INTERFACE host_mex_checks ${ARG_COMPUTE})
  add_library(${module}_oct_sources INTERFACE)
  target_sources(${module}_oct_sources INTERFACE ${module}_native.cpp ${checks})
  target_include_directories(${module}_oct_sources INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_oct_sources INTERFACE host_octave_checks ${ARG_COMPUTE})
  target_compile_options(${ARG_COMPUTE} PRIVATE ${MODULE_OPTIMIZATION})
  set_target_properties(${module}_mex_sources PROPERTIES MODULE_COMPUTE ${ARG_COMPUTE}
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
    get_target_property(compute ${module}_mex_sources MODULE_COMPUTE)
    target_include_directories(${target} ${scope} ${SOURCE_ROOT}/${module}
                               $<TARGET_PROPERTY:${compute},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# module_sources(<module> <GATEWAY|NATIVE|COMPUTE> <out>): every source file, headers included,
# that the module's flavour compiles: its gateway, the input checks and its compute routine (or
# only the compute routine), as absolute paths (for the release files, which carry the sources
# themselves, and the C library).
function(module_sources module kind out)
  set(interface ${module}_mex_sources host_mex_checks host_checks)
  if(kind STREQUAL NATIVE)
    set(interface ${module}_oct_sources host_octave_checks host_checks)
  elseif(kind STREQUAL COMPUTE)
    set(interface)
  endif()
  get_target_property(compute ${module}_mex_sources MODULE_COMPUTE)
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
