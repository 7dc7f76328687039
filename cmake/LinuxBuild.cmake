# The 64-bit Linux modules (.mexa64) as a build of their own (cross/linux) with the system's
# compiler, and the tests that check and run them in the dlopen stand-in host.
include(CrossBuild)
set(modules ${MODULES})
list(TRANSFORM modules APPEND .mexa64)
list(TRANSFORM modules PREPEND modules/)
add_cross_build(linux64 PROJECT ${SOURCE_ROOT}/cross/linux BYPRODUCTS ${modules})
set(LINUX64_MODULE_DIR ${linux64_DIR}/modules)
if(NOT BUILD_TESTING)
  return()
endif()
add_test(NAME linux64_elf_tables
         COMMAND bash ${SOURCE_ROOT}/tests/linux/check_elf_tables.sh ${LINUX64_MODULE_DIR}
                 ${SOURCE_ROOT}/host/windows ${MODULES})
add_test(NAME linux64_modules_match_the_substitute_host
         COMMAND bash ${SOURCE_ROOT}/tests/compare_with_linux.sh
                 $<TARGET_FILE:host_call_report> ${LINUX64_MODULE_DIR} module_host)
