# From the native build: the 32-bit Windows modules as a MinGW cross build in
# ${CMAKE_BINARY_DIR}/windows, fed by the native table generator, and tests that run them under
# wine when it is installed.
find_program(MINGW_CXX i686-w64-mingw32-g++-win32)
if(NOT MINGW_CXX)
  message(STATUS "i686-w64-mingw32-g++-win32 not found: the Windows modules are not built")
  return()
endif()
include(ExternalProject)
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
set(WINDOWS_CONFIGURE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
    -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
    -DTABLE_GENERATOR=$<TARGET_FILE:generate_tables>)
ExternalProject_Add(windows_modules
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WINDOWS_BUILD_DIR}
  CMAKE_ARGS ${WINDOWS_CONFIGURE_ARGS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS generate_tables)

if(NOT BUILD_TESTING)
  return()
endif()
set(windows_modules_dir ${WINDOWS_BUILD_DIR}/modules)
add_test(NAME windows_pe_tables
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/check_pe_tables.sh ${windows_modules_dir}
                 ${CMAKE_SOURCE_DIR}/host/windows ${WINDOWS_BUILD_DIR})
add_test(NAME windows_build_is_reproducible
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/check_reproducible.sh
                 ${CMAKE_SOURCE_DIR} $<TARGET_FILE:generate_tables> ${windows_modules_dir}
                 ${CMAKE_BINARY_DIR}/windows-again)
set_tests_properties(windows_build_is_reproducible PROPERTIES TIMEOUT 600)
find_program(WINE wine)
if(WINE)
  add_test(NAME windows_modules_match_linux_under_wine
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/compare_with_linux.sh ${WINE}
                   ${windows_modules_dir} $<TARGET_FILE:gateway_case_report>
                   ${CMAKE_BINARY_DIR}/wineprefix)
  set_tests_properties(windows_modules_match_linux_under_wine PROPERTIES TIMEOUT 300)
else()
  message(STATUS "wine not found: the Windows modules are built but not run")
endif()
