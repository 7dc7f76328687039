# The module list for the C++ that goes over every module: FOR_EACH_MODULE(X) in module_list.h
# expands X(module) for each of MODULES (the test hosts' tables of gateways and cases, and the
# Python extension's init, which registers each module's glue), FOR_EACH_HOST_FUNCTION(X)
# X(function) for each of HOST_FUNCTIONS (each module and the batched functions, as the hosts
# call them) and FOR_EACH_BATCHED_MODULE(X) X(module) for each of BATCHED_MODULES, the modules
# that have a batched function (cmake/Signatures.cmake; the kit's build is given them); module_signatures.h includes each module's signature (for the tests), both in
# ${GENERATED_ROOT}/modules/.
set(MODULE_LIST_DIR ${GENERATED_ROOT}/modules)
set(module_macros "")
set(macro_names MODULE HOST_FUNCTION BATCHED_MODULE)
set(macro_lists MODULES HOST_FUNCTIONS BATCHED_MODULES)
foreach(macro list IN ZIP_LISTS macro_names macro_lists)
  list(TRANSFORM ${list} PREPEND " X(" OUTPUT_VARIABLE calls)
  list(TRANSFORM calls APPEND ")")
  list(JOIN calls "" calls)
  string(APPEND module_macros "#define FOR_EACH_${macro}(X)${calls}\n")
endforeach()
file(CONFIGURE OUTPUT ${MODULE_LIST_DIR}/module_list.h
     CONTENT "// Written by the build from its module list: do not edit.\n${module_macros}"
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
