# A module's targets are named <module>_<what it is>[_<host>]: its compute routine,
# <module>_compute, a static library made in the module's folder (add_module below); every other
# is a binding's flavour of the module, made by that binding's folder bindings/<binding> for
# every module (its CMakeLists.txt lists them: <module>_mex_sources, <module>_mex_octave and the
# platforms' <module>_mex_linux and _mex_windows in bindings/mex, <module>_oct_sources and
# <module>_oct in bindings/octave); the test hosts' flavours (<module>_mex_substitute, the
# gateway with mexFunction renamed <module>_gateway, and <module>_fuzzer) are made in tests/.
# A module's file is named <module> and its host's suffix, whichever target builds it; the
# batched function of a mode-vector module is a host function of its own, whose targets and file
# are named <module>_many in the same way (<module>_many_oct, <module>_many_mex_octave, ...).

# binding_source(<function> <binding> <out>): the source in bindings/<binding> of a host function
# (cmake/Signatures.cmake: a module's own, or its batched <module>_many): for the mode-vector
# form, bindings/<binding>/mode_vector.cpp.in, or mode_vector_many.cpp.in for the batched one,
# written for the module (by name alone) into ${GENERATED_ROOT}/bindings/<binding>/<function>.cpp;
# for a form of its own, the binding's own file for it, bindings/<binding>/<module>.cpp.
function(binding_source function binding out)
  set(module ${${function}_MODULE})
  if(${module}_FORM STREQUAL "mode_vector")
    set(source ${GENERATED_ROOT}/bindings/${binding}/${function}.cpp)
    set(MODULE ${module})
    set(BATCHED ${module}${BATCHED_SUFFIX})
    set(template mode_vector.cpp.in)
    if(function STREQUAL BATCHED)
      set(template mode_vector_many.cpp.in)
    endif()
    configure_file(${SOURCE_ROOT}/bindings/${binding}/${template} ${source} @ONLY)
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

# add_gateway_sources(<function> <binding> <target> <binding library>): the INTERFACE target
# <target> that carries a host function's gateway in bindings/<binding> (binding_source) and its
# module's signature as sources, and the binding's library and the module's compute routine as
# libraries, to every flavour of the binding that links it.
function(add_gateway_sources function binding target binding_library)
  set(module ${${function}_MODULE})
  binding_source(${function} ${binding} gateway)
  signature_sources(${module} signature)
  module_compute(${module} compute)
  add_library(${target} INTERFACE)
  target_sources(${target} INTERFACE ${gateway} ${signature})
  target_link_libraries(${target} INTERFACE ${binding_library} ${compute})
endfunction()

# add_module(<module> COMPUTE <target>), in the module's folder: <target> is the module's compute
# routine, a library that every binding links into the module's flavours (bindings/<binding>
# make them, for every module of the list); it is built with every module's optimization.
function(add_module module)
  cmake_parse_arguments(ARG "" "COMPUTE" "" ${ARGN})
  target_compile_options(${ARG_COMPUTE} PRIVATE ${MODULE_OPTIMIZATION})
  set_property(GLOBAL PROPERTY ${module}_COMPUTE ${ARG_COMPUTE})
endfunction()

# module_compute(<module> <out>): the module's compute target.
function(module_compute module out)
  get_property(compute GLOBAL PROPERTY ${module}_COMPUTE)
  set(${out} ${compute} PARENT_SCOPE)
endfunction()

# module_computes(<out>): every module's compute target, in the order of MODULES.
function(module_computes out)
  set(computes)
  foreach(module IN LISTS MODULES)
    module_compute(${module} compute)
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

# interface_sources(<target> <out>): the sources an INTERFACE target carries, with those of the
# INTERFACE targets it links, and theirs (a binding's flavour of a module: its gateway, the
# binding's adapter, the call checks and the arithmetic rule).
function(interface_sources target out)
  set(files)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(sources ${target} INTERFACE_SOURCES)
    if(sources)
      list(APPEND files ${sources})
    endif()
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET ${link})
        interface_sources(${link} linked)
        list(APPEND files ${linked})
      endif()
    endforeach()
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# module_sources(<module> <flavour> <out>): every source file, headers included, that a flavour
# of the module compiles, as absolute paths (for the release files, which carry the sources
# themselves, and the C library): the sources of the INTERFACE target <flavour> (a binding's
# flavour of the module, as <module>_mex_sources) and the module's compute routine's; with
# COMPUTE for <flavour>, the compute routine's and the arithmetic rule's alone.
function(module_sources module flavour out)
  set(files)
  if(flavour STREQUAL COMPUTE)
    interface_sources(calls_arithmetic files)
  else()
    interface_sources(${flavour} files)
  endif()
  module_compute(${module} compute)
  get_target_property(sources ${compute} SOURCES)
  get_target_property(source_dir ${compute} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    list(APPEND files ${source})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
