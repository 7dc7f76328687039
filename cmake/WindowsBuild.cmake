# The 32-bit Windows modules, cross-built with MinGW-w64 as a project of their own
# (cross/windows), and tests that check and run them.
include(CrossBuild)
require_program(MINGW_CXX "the Windows modules are not built" FOR_RELEASE
                NAMES i686-w64-mingw32-g++-win32)
if(NOT MINGW_CXX)
  return()
endif()
set(windows32_modules ${MODULES})
list(TRANSFORM windows32_modules APPEND .mexw32)
list(TRANSFORM windows32_modules PREPEND modules/)
add_cross_build(windows32 PROJECT ${SOURCE_ROOT}/cross/windows
                TOOLCHAIN ${SOURCE_ROOT}/cmake/mingw-i686.cmake BYPRODUCTS ${windows32_modules})
set(WINDOWS32_MODULE_DIR ${windows32_DIR}/modules)

if(NOT BUILD_TESTING)
  return()
endif()
add_test(NAME windows_pe_tables
         COMMAND bash ${SOURCE_ROOT}/tests/windows/check_pe_tables.sh ${WINDOWS32_MODULE_DIR}
                 ${SOURCE_ROOT}/host/windows ${windows32_DIR} ${MODULES})
add_test(NAME windows_build_is_reproducible
         COMMAND bash ${SOURCE_ROOT}/tests/windows/check_reproducible.sh ${SOURCE_ROOT}
                 ${WINDOWS32_MODULE_DIR} ${CMAKE_BINARY_DIR}/windows32-again ${MODULES})
set_tests_properties(windows_build_is_reproducible PROPERTIES TIMEOUT 600)
require_program(WINE "the Windows modules are built but not run" NAMES wine)
if(WINE)
  add_test(NAME windows_modules_match_linux_under_wine
           COMMAND bash ${SOURCE_ROOT}/tests/windows/compare_with_linux.sh ${WINE}
                   ${WINDOWS32_MODULE_DIR} $<TARGET_FILE:host_call_report>
                   ${CMAKE_BINARY_DIR}/wineprefix)
  set_tests_properties(windows_modules_match_linux_under_wine PROPERTIES TIMEOUT 300)
endif()
