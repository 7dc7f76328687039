# The trivial modules that the benchmarks time the modules against, each <trivial>_mex_sources,
# built with the host's toolchain, flags and link options as the modules are: for each module of
# the mode-vector form <module>_outputs, which only creates and writes the outputs of the module's
# signature, and table_writer, which only creates and writes a table shaped like legendre's.
# TRIVIAL_MODULES names them.
set(TRIVIAL_MODULES table_writer)
add_library(table_writer_mex_sources INTERFACE)
target_sources(table_writer_mex_sources INTERFACE ${CMAKE_CURRENT_LIST_DIR}/table_writer_mex.cpp)
foreach(module IN LISTS BATCHED_MODULES)
  set(trivial ${module}_outputs)
  add_library(${trivial}_mex_sources INTERFACE)
  target_sources(${trivial}_mex_sources
                 INTERFACE ${CMAKE_CURRENT_LIST_DIR}/mode_vector_outputs_mex.cpp)
  target_compile_definitions(${trivial}_mex_sources INTERFACE MODULE=${module}
                             MODULE_SIGNATURE_HEADER="${module}/${module}_signature.h")
  list(APPEND TRIVIAL_MODULES ${trivial})
endforeach()
