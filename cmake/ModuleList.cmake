# The module list for the C++ that goes over every module: FOR_EACH_MODULE(X) in module_list.h
# expands X(module) for each of MODULES (the test hosts' tables of gateways and cases, and the
# Python extension's init, which registers each module's glue), and module_signatures.h includes
# each module's signature (for the tests), both in ${GENERATED_ROOT}/modules/.
set(MODULE_LIST_DIR ${GENERATED_ROOT}/modules)
list(TRANSFORM MODULES PREPEND " X(" OUTPUT_VARIABLE module_calls)
list(TRANSFORM module_calls APPEND ")")
list(JOIN module_calls "" module_calls)
file(CONFIGURE OUTPUT ${MODULE_LIST_DIR}/module_list.h
     CONTENT "// Written by the build from its module list: do not edit.\n#define FOR_EACH_MODULE(X)${module_calls}\n"
     @ONLY)
set(signature_headers "")
foreach(module IN LISTS MODULES)
  string(APPEND signature_headers "#include \"${module}/${module}_signature.h\"\n")
endforeach()
file(CONFIGURE OUTPUT ${MODULE_LIST_DIR}/module_signatures.h
     CONTENT "// Written by the build from its module list: do not edit.\n${signature_headers}" @ONLY)
add_library(module_list INTERFACE)

# The table of host calls: its runner and each module's cases, <module>/tests/<module>_host_calls.cpp.
set(HOST_CALL_SOURCES ${SOURCE_ROOT}/tests/support/host_calls.cpp)
foreach(module IN LISTS MODULES)
  list(APPEND HOST_CALL_SOURCES ${SOURCE_ROOT}/${module}/tests/${module}_host_calls.cpp)
endforeach()
