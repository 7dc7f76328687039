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

# binding_source(<module> <binding> <out>): the module's source in bindings/<binding>: for the
# mode-vector form, bindings/<binding>/mode_vector.cpp.in written for the module (by name alone)
# into ${GENERATED_ROOT}/bindings/<binding>/<module>.cpp; for a form of its own, the binding's
# own file for it, bindings/<binding>/<module>.cpp.
function(binding_source module binding out)
  if(${module}_FORM STREQUAL "mode_vector")
    set(source ${GENERATED_ROOT}/bindings/${binding}/${module}.cpp)
    set(MODULE ${module})
    configure_file(${SOURCE_ROOT}/bindings/${binding}/mode_vector.cpp.in ${source} @ONLY)
  else()
    set(source ${SOURCE_ROOT}/bindings/${binding}/${module}.cpp)
  endif()
  set(${out} ${source} PARENT_SCOPE)
endfunction()

# signature_sources(<module> <out>): the module's signature header and, for a form of its own,
# the checks of its calls.
function(signature_sources module out)
  set(sources ${GENERATED_ROOT}/${module}/${module}_signature.h)
  if(NOT ${module}_FORM STREQUAL "mode_vector")
    list(APPEND sources ${SOURCE_ROOT}/${module}/${module}_call.h)
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# add_module(<module> COMPUTE <target>), in the module's folder: the target <module>_mex_sources
# carries its MEX gateway (binding_source of bindings/mex) and its signature as sources, and the
# compute routine as a library, to every flavour that links it (test gateway, Octave MEX file,
# the other host's modules); <module>_oct_sources does the same for its gateway in GNU Octave's
# own extension interface (bindings/octave). Neither names a "mex.h" or Octave's headers: each
# flavour brings its host's. The compute target is built with every module's optimization. The
# rest of what a binding needs is the module's signature (cmake/Signatures.cmake).
function(add_module module)
  cmake_parse_arguments(ARG "" "COMPUTE" "" ${ARGN})
  signature_sources(${module} signature)
  binding_source(${module} mex mex_gateway)
  binding_source(${module} octave octave_gateway)
  add_library(${module}_mex_sources INTERFACE)
  target_sources(${module}_mex_sources INTERFACE ${mex_gateway} ${signature})
  target_link_libraries(${module}_mex_sources INTERFACE mex_binding ${ARG_COMPUTE})
  add_library(${module}_oct_sources INTERFACE)
  target_sources(${module}_oct_sources INTERFACE ${octave_gateway} ${signature})
  target_link_libraries(${module}_oct_sources INTERFACE octave_binding ${ARG_COMPUTE})
  target_compile_options(${ARG_COMPUTE} PRIVATE ${MODULE_OPTIMIZATION})
  set_target_properties(${module}_mex_sources PROPERTIES MODULE_COMPUTE ${ARG_COMPUTE})
endfunction()

# module_computes(<out>): every module's compute target, in the order of MODULES.
function(module_computes out)
  set(computes)
  foreach(module IN LISTS MODULES)
    get_target_property(compute ${module}_mex_sources MODULE_COMPUTE)
    list(APPEND computes ${compute})
  endforeach()
  set(${out} ${computes} PARENT_SCOPE)
endfunction()

# release_path(<source> <out>): where a source goes in a release file that carries sources, by
# its path from the source root or, for what the build writes, from ${GENERATED_ROOT}: the same
# path its includes name it by (every include is by such a path).
function(release_path source out)
  cmake_path(IS_PREFIX GENERATED_ROOT ${source} NORMALIZE generated)
  if(generated)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${GENERATED_ROOT} OUTPUT_VARIABLE path)
  else()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${SOURCE_ROOT} OUTPUT_VARIABLE path)
  endif()
  set(${out} ${path} PARENT_SCOPE)
endfunction()

# module_sources(<module> <GATEWAY|NATIVE|COMPUTE> <out>): every source file, headers included,
# that the module's flavour compiles: its gateway, the input checks and its compute routine (or
# only the compute routine), as absolute paths (for the release files, which carry the sources
# themselves, and the C library).
function(module_sources module kind out)
  set(interface ${module}_mex_sources mex_binding calls_checks)
  if(kind STREQUAL NATIVE)
    set(interface ${module}_oct_sources octave_binding calls_checks)
  elseif(kind STREQUAL COMPUTE)
    set(interface)
  endif()
  get_target_property(compute ${module}_mex_sources MODULE_COMPUTE)
  set(files)
  foreach(target ${interface} calls_arithmetic)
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
