# The release files in ${RELEASE_DIR}, from the one version of project(): the Octave package
# (always) and the 32-bit Windows zip (when the Windows modules are built); the target release
# writes both and prints their SHA-256. Tests install the package in a fresh home folder and
# check the zip.
set(RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(release_script ${PROJECT_SOURCE_DIR}/scripts/release.sh)
set(octave_package ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}.tar.gz)
set(windows_zip ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}-win32.zip)

# Written on every build (it takes a fraction of a second): its time stamps are the last
# commit's, which no file dependency would notice.
add_custom_target(octave_package ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RELEASE_DIR}
  COMMAND bash ${release_script} octave-package ${RELEASE_NAME} ${PROJECT_VERSION}
          ${PROJECT_SOURCE_DIR} ${HELP_HEADER_DIR} ${RELEASE_DIR}
  BYPRODUCTS ${octave_package}
  COMMENT "Writing the Octave package"
  VERBATIM)
set(release_files ${octave_package})

if(TARGET windows_modules)
  add_custom_target(windows_zip ALL
    COMMAND bash ${release_script} windows-zip ${RELEASE_NAME} ${PROJECT_VERSION}
            ${PROJECT_SOURCE_DIR} ${WINDOWS_BUILD_DIR}/modules ${RELEASE_DIR}
    BYPRODUCTS ${windows_zip}
    COMMENT "Writing the Windows zip"
    VERBATIM)
  add_dependencies(windows_zip windows_modules)
  list(APPEND release_files ${windows_zip})
endif()

add_custom_target(release COMMAND sha256sum ${release_files} VERBATIM)
add_dependencies(release octave_package)
if(TARGET windows_zip)
  add_dependencies(release windows_zip)
endif()

if(NOT BUILD_TESTING)
  return()
endif()
if(OCTAVE_CLI)
  add_test(NAME octave_package_installs_and_passes
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/check_octave_package.sh ${OCTAVE_CLI}
                   ${octave_package} ${RELEASE_NAME} ${PROJECT_SOURCE_DIR}/tests/octave)
  set_tests_properties(octave_package_installs_and_passes PROPERTIES
                       ENVIRONMENT HOST_CALLS_DATA=${CMAKE_BINARY_DIR}/tests/octave/host_calls.txt
                       TIMEOUT 300)
endif()
if(TARGET windows_zip)
  add_test(NAME windows_zip_holds_the_cross_built_modules
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/check_windows_zip.sh ${windows_zip}
                   ${RELEASE_NAME}-${PROJECT_VERSION}-win32 ${WINDOWS_BUILD_DIR}/modules)
endif()
add_test(NAME release_files_are_reproducible
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/check_reproducible.sh ${release_script}
                 ${RELEASE_NAME} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} ${HELP_HEADER_DIR}
                 ${WINDOWS_BUILD_DIR}/modules ${RELEASE_DIR} ${CMAKE_BINARY_DIR}/release-again)
