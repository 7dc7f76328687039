# From the native build: the 32-bit Windows modules as a MinGW cross build of this same tree in
# ${CMAKE_BINARY_DIR}/windows (from the committed generated units: no generator needed there),
# and tests that check and run them.
require_program(MINGW_CXX "the Windows modules are not built" i686-w64-mingw32-g++-win32)
if(NOT MINGW_CXX)
  return()
endif()
include(ExternalProject)
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows_modules
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${WINDOWS_BUILD_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake
             -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
             -DBUILD_TESTING=${BUILD_TESTING}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

if(NOT BUILD_TESTING)
  return()
endif()
set(windows_modules_dir ${WINDOWS_BUILD_DIR}/modules)
add_test(NAME windows_pe_tables
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/check_pe_tables.sh ${windows_modules_dir}
                 ${PROJECT_SOURCE_DIR}/host/windows ${WINDOWS_BUILD_DIR})
add_test(NAME windows_build_is_reproducible
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/check_reproducible.sh
                 ${PROJECT_SOURCE_DIR} ${windows_modules_dir} ${CMAKE_BINARY_DIR}/windows-again)
set_tests_properties(windows_build_is_reproducible PROPERTIES TIMEOUT 600)
require_program(WINE "the Windows modules are built but not run" wine)
if(WINE)
  add_test(NAME windows_modules_match_linux_under_wine
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/compare_with_linux.sh ${WINE}
                   ${windows_modules_dir} $<TARGET_FILE:host_call_report>
                   ${CMAKE_BINARY_DIR}/wineprefix)
  set_tests_properties(windows_modules_match_linux_under_wine PROPERTIES TIMEOUT 300)
endif()
