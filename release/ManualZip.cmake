# The manual's HTML as a release file of its own, MANUAL_ZIP: the folder NAME-VERSION-manual
# (open index.html in it; it needs no network), written by release/manual_zip.sh reproducibly
# (sorted entries, every time stamp the last commit's) from the manual the target manual builds.
# (doc/CMakeLists.txt names it, for its test.)
if(NOT MANUAL_BUILT)
  return()
endif()
require_program(ZIP "the manual's zip is not written" FOR_RELEASE NAMES zip)
if(NOT ZIP)
  return()
endif()
add_custom_command(
  OUTPUT ${MANUAL_ZIP}
  COMMAND bash ${SOURCE_ROOT}/release/manual_zip.sh ${MANUAL_HTML_DIR}
          ${RELEASE_NAME}-${PROJECT_VERSION}-manual ${MANUAL_ZIP} ${SOURCE_ROOT}
  DEPENDS ${SOURCE_ROOT}/release/manual_zip.sh ${MANUAL_STAMP} ${LAST_COMMIT}
  COMMENT "Writing the manual's zip"
  VERBATIM)
add_custom_target(manual_zip ALL DEPENDS ${MANUAL_ZIP})
add_dependencies(manual_zip manual)
set(MANUAL_ZIP_WRITTEN ON)
