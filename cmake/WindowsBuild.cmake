# The Windows modules, cross-built with MinGW-w64 as projects of their own (cross/windows), one
# for the 32-bit host (.mexw32) and one for the 64-bit host (.mexw64), and the tests that check
# and run them.
include(CrossBuild)

# add_windows_build(<name> <toolchain file> <suffix> <compiler>): <NAME>_MODULE_DIR is where its
# modules land.
function(add_windows_build name toolchain suffix compiler)
  string(TOUPPER ${name} upper)
  require_program(${upper}_CXX "the ${suffix} modules are not built" FOR_RELEASE NAMES ${compiler})
  if(NOT ${upper}_CXX)
    return()
  endif()
  set(modules ${MODULES})
  list(TRANSFORM modules APPEND ${suffix})
  list(TRANSFORM modules PREPEND modules/)
  add_cross_build(${name} PROJECT ${SOURCE_ROOT}/cross/windows
                  TOOLCHAIN ${SOURCE_ROOT}/cmake/${toolchain} BYPRODUCTS ${modules})
  set(module_dir ${${name}_DIR}/modules)
  set(${upper}_MODULE_DIR ${module_dir} PARENT_SCOPE)
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_test(NAME ${name}_pe_tables
           COMMAND bash ${SOURCE_ROOT}/tests/windows/check_pe_tables.sh ${module_dir}
                   ${SOURCE_ROOT}/host/windows ${${name}_DIR} ${suffix} ${MODULES})
  add_test(NAME ${name}_build_is_reproducible
           COMMAND bash ${SOURCE_ROOT}/tests/windows/check_reproducible.sh ${SOURCE_ROOT}
                   ${SOURCE_ROOT}/cmake/${toolchain} ${module_dir}
                   ${CMAKE_BINARY_DIR}/${name}-again ${suffix} ${MODULES})
  set_tests_properties(${name}_build_is_reproducible PROPERTIES TIMEOUT 600)
  if(WINE)
    add_test(NAME ${name}_modules_match_linux_under_wine
             COMMAND bash ${SOURCE_ROOT}/tests/compare_with_linux.sh
                     $<TARGET_FILE:host_call_report> ${module_dir} module_host.exe ${WINE}
                     ${CMAKE_BINARY_DIR}/wineprefix)
    set_tests_properties(${name}_modules_match_linux_under_wine PROPERTIES TIMEOUT 300
                         RESOURCE_LOCK wineprefix)
    # Every correctly rounded way of this build (Dekker products and, where the processor has
    # them, fused ones) gives the exact fallback's bits; the program checks that before it
    # times anything, and one round of timing is all it is asked for here.
    add_test(NAME ${name}_rounded_paths_agree_under_wine
             COMMAND bash -c "cd '${${name}_DIR}/windows_compute' && WINEPREFIX='${CMAKE_BINARY_DIR}/wineprefix' WINEDEBUG=-all '${WINE}' series_compute_timing.exe 1")
    set_tests_properties(${name}_rounded_paths_agree_under_wine PROPERTIES TIMEOUT 300
                         RESOURCE_LOCK wineprefix)
  endif()
endfunction()

if(BUILD_TESTING)
  require_program(WINE "the Windows modules are built but not run" NAMES wine)
endif()
add_windows_build(windows32 mingw-i686.cmake .mexw32 i686-w64-mingw32-g++-win32)
add_windows_build(windows64 mingw-x86_64.cmake .mexw64 x86_64-w64-mingw32-g++-win32)
