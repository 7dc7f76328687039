# The module list for the C++ that goes over every module: FOR_EACH_MODULE(X) in module_list.h
# expands X(module) for each of MODULES (the test hosts' tables of gateways and cases, and the
# Python extension's init, which registers each module's glue), and module_calls.h includes each
# module's <module>_call.h (the checks of its calls and their shape, for the tests); the target
# module_list carries their folder.
set(MODULE_LIST_DIR ${CMAKE_BINARY_DIR}/module_list)
list(TRANSFORM MODULES PREPEND " X(" OUTPUT_VARIABLE module_calls)
list(TRANSFORM module_calls APPEND ")")
list(JOIN module_calls "" module_calls)
file(CONFIGURE OUTPUT ${MODULE_LIST_DIR}/module_list.h
     CONTENT "// Written by the build from its module list: do not edit.\n#define FOR_EACH_MODULE(X)${module_calls}\n"
     @ONLY)
list(TRANSFORM MODULES PREPEND "#include \"" OUTPUT_VARIABLE call_headers)
list(TRANSFORM call_headers APPEND "_call.h\"\n")
list(JOIN call_headers "" call_headers)
file(CONFIGURE OUTPUT ${MODULE_LIST_DIR}/module_calls.h
     CONTENT "// Written by the build from its module list: do not edit.\n${call_headers}" @ONLY)
add_library(module_list INTERFACE)
target_include_directories(module_list INTERFACE ${MODULE_LIST_DIR})

# The table of host calls: its runner and each module's cases, <module>/tests/<module>_host_calls.cpp.
set(HOST_CALL_SOURCES ${SOURCE_ROOT}/tests/support/host_calls.cpp)
foreach(module IN LISTS MODULES)
  list(APPEND HOST_CALL_SOURCES ${SOURCE_ROOT}/${module}/tests/${module}_host_calls.cpp)
endforeach()
