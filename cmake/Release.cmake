# The release files in ${RELEASE_DIR}, from the one version of project() and the module list:
# the Octave package (always) and the other host's zip (when all its modules are built).
# Each is written by scripts/release.sh from a manifest that this file writes: the files to
# take and where they go. They are rewritten when an input changes (or the last commit, whose
# time every time stamp carries); the target release writes them and prints their SHA-256.
set(RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(release_inputs ${CMAKE_BINARY_DIR}/release-inputs)
set(release_script ${SOURCE_ROOT}/scripts/release.sh)
set(octave_package ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}.tar.gz)
set(matlab_zip ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}-matlab.zip)

# A moved HEAD (a new commit, another checkout) writes the release files again: HEAD's log in
# the repository's own folder (a worktree has one of its own).
set(last_commit)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_ROOT} rev-parse --absolute-git-dir
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_dir AND EXISTS ${git_dir}/logs/HEAD)
    set(last_commit ${git_dir}/logs/HEAD)
  endif()
endif()

# write_manifest(<file> <out: its source files> LINES <line>...): each line "<kind>\t<...>",
# written only when it changed; returns the source files the lines name.
function(write_manifest file sources_out)
  cmake_parse_arguments(ARG "" "" "LINES" ${ARGN})
  set(text "name\t${RELEASE_NAME}\nversion\t${PROJECT_VERSION}\ntitle\t${RELEASE_TITLE}\n")
  string(APPEND text "url\t${RELEASE_URL}\ndepends\t${OCTAVE_PACKAGE_DEPENDS}\n")
  string(APPEND text "source\t${SOURCE_ROOT}\n")
  set(sources)
  foreach(line IN LISTS ARG_LINES)
    string(APPEND text "${line}\n")
    if(line MATCHES "^(file|template|help|function)\t[^\t]*\t(.*)$")
      list(APPEND sources ${CMAKE_MATCH_2})
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  set(${sources_out} ${sources} PARENT_SCOPE)
endfunction()

# The Octave package: DESCRIPTION, CITATION, INDEX, NEWS, COPYING, post_install.m; inst/ the
# help files (with their tests); src/ every module's native gateway, checks and compute sources,
# flat, and a Makefile for them written here with this build's floating-point flags.
set(index "${RELEASE_NAME} >> ${RELEASE_TITLE}\n")
set(makefile "# Written by the build: pkg install runs it with MKOCTFILE set.\n")
string(APPEND makefile "MKOCTFILE ?= mkoctfile\n")
string(APPEND makefile "# The floating-point flags of every build; Octave 7's own headers use a capture that C++20\n")
string(APPEND makefile "# deprecates, not ours to warn about.\n")
list(JOIN FLOATING_POINT_FLAGS " " floating_point_flags)
string(APPEND makefile "export CXXFLAGS := -O2 -std=c++20 ${floating_point_flags} -Wno-deprecated\n\n")
set(package_modules ${MODULES})
list(TRANSFORM package_modules APPEND .oct)
list(JOIN package_modules " " package_modules)
string(APPEND makefile "all: ${package_modules}\n\n%.o: %.cpp\n\t$(MKOCTFILE) -c $< -o $@\n\n")
set(package_lines
    "template\tDESCRIPTION\t${SOURCE_ROOT}/scripts/octave_package/DESCRIPTION.in"
    "template\tCITATION\t${SOURCE_ROOT}/scripts/octave_package/CITATION.in"
    "file\tINDEX\t${release_inputs}/INDEX" "file\tNEWS\t${SOURCE_ROOT}/NEWS"
    "file\tCOPYING\t${SOURCE_ROOT}/LICENSE"
    "file\tpost_install.m\t${SOURCE_ROOT}/scripts/octave_package/post_install.m"
    "file\tsrc/Makefile\t${release_inputs}/Makefile")
set(categories)
set(object_flags "")
foreach(module IN LISTS MODULES)
  get_target_property(category ${module}_module MODULE_CATEGORY)
  if(NOT category IN_LIST categories)
    list(APPEND categories "${category}")
  endif()
  string(MAKE_C_IDENTIFIER "${category}" key)
  string(APPEND index_${key} " ${module}\n")
  module_sources(${module} NATIVE sources)
  list(APPEND sources ${HELP_HEADER_DIR}/${module}/${module}_help.h)
  set(objects)
  get_target_property(compute ${module}_module MODULE_COMPUTE)
  get_target_property(optimization ${compute} RELEASE_OPTIMIZATION)
  get_target_property(compute_sources ${compute} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(GET source FILENAME name)
    list(APPEND package_lines "file\tsrc/${name}\t${source}")
    if(name MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".o" object ${name})
      list(APPEND objects ${object})
      # The compute target's own optimization, for its sources.
      if(optimization AND name IN_LIST compute_sources)
        list(JOIN optimization " " flags)
        string(APPEND object_flags "${object}: CXXFLAGS += ${flags}\n")
      endif()
    endif()
  endforeach()
  list(JOIN objects " " objects)
  string(APPEND makefile "${module}.oct: ${objects}\n\t$(MKOCTFILE) -o $@ $^\n")
  list(APPEND package_lines "file\tinst/${module}.m\t${SOURCE_ROOT}/${module}/${module}.m"
       "function\t${module}\t${SOURCE_ROOT}/${module}/${module}.m")
endforeach()
# The example, installed beside the functions (pkg copies inst/examples, off the path).
list(APPEND package_lines "file\tinst/examples/first_steps.m\t${SOURCE_ROOT}/examples/first_steps.m")
string(APPEND makefile "\n${object_flags}\nclean:\n\trm -f *.o *.oct\n\n.PHONY: all clean\n")
foreach(category IN LISTS categories)
  string(MAKE_C_IDENTIFIER "${category}" key)
  string(APPEND index "${category}\n${index_${key}}")
endforeach()
file(CONFIGURE OUTPUT ${release_inputs}/INDEX CONTENT "${index}" @ONLY)
file(CONFIGURE OUTPUT ${release_inputs}/Makefile CONTENT "${makefile}" @ONLY)
set(octave_manifest ${release_inputs}/octave-package.manifest)
write_manifest(${octave_manifest} octave_package_sources LINES ${package_lines})
add_custom_command(
  OUTPUT ${octave_package}
  COMMAND bash ${release_script} octave-package ${octave_manifest} ${RELEASE_DIR}
  DEPENDS ${release_script} ${octave_manifest} ${octave_package_sources} ${last_commit}
  COMMENT "Writing the Octave package"
  VERBATIM)
add_custom_target(octave_package ALL DEPENDS ${octave_package})
set(release_files ${octave_package})
set(release_manifests ${octave_manifest})

# The other host's toolbox, one zip for every platform: the modules of each (the host picks its
# own by suffix) beside their help rendered for that host, Contents.m, README, LICENSE, the
# example, and the source kit (every module's MEX gateway, checks and compute sources, flat in
# source/, with build_modules.m to build them with the host's own mex where no module fits).
set(module_builds)
foreach(build windows32 windows64 linux64)
  if(TARGET ${build})
    list(APPEND module_builds ${build})
  endif()
endforeach()
list(LENGTH module_builds built)
if(built EQUAL 3)
  require_program(MAKEINFO "the zip is not written" FOR_RELEASE NAMES makeinfo)
  require_program(ZIP "the zip is not written" FOR_RELEASE NAMES zip)
endif()
if(built EQUAL 3 AND MAKEINFO AND ZIP)
  # The folder is named after the toolbox, so that the host's help finds its Contents.m.
  set(zip_lines "folder\t${RELEASE_NAME}"
      "template\tREADME\t${SOURCE_ROOT}/scripts/matlab_README.in"
      "file\tLICENSE\t${SOURCE_ROOT}/LICENSE"
      "file\texamples/first_steps.m\t${SOURCE_ROOT}/examples/first_steps.m"
      "file\tbuild_modules.m\t${release_inputs}/build_modules.m")
  set(kit_files)
  set(module_sources "")
  set(MODULE_CHECKS "")
  foreach(module IN LISTS MODULES)
    list(APPEND zip_lines "function\t${module}\t${SOURCE_ROOT}/${module}/${module}.m"
         "help\t${module}.m\t${SOURCE_ROOT}/${module}/${module}.m"
         "file\t${module}.mexw32\t${WINDOWS32_MODULE_DIR}/${module}.mexw32"
         "file\t${module}.mexw64\t${WINDOWS64_MODULE_DIR}/${module}.mexw64"
         "file\t${module}.mexa64\t${LINUX64_MODULE_DIR}/${module}.mexa64")
    module_sources(${module} GATEWAY sources)
    set(compiled)
    foreach(source IN LISTS sources)
      cmake_path(GET source FILENAME name)
      list(APPEND kit_files ${source})
      if(name MATCHES "\\.cpp$")
        list(APPEND compiled "'${name}'")
      endif()
    endforeach()
    list(JOIN compiled ", " compiled)
    string(APPEND module_sources "  '${module}', {${compiled}}, @${module}_known_results; ...\n")
    # The module's own check of its known results, as a function of build_modules.m.
    set(known_results ${SOURCE_ROOT}/${module}/${module}_known_results.m)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${known_results})
    file(READ ${known_results} text)
    string(APPEND MODULE_CHECKS "\n${text}")
  endforeach()
  list(REMOVE_DUPLICATES kit_files)
  foreach(source IN LISTS kit_files)
    cmake_path(GET source FILENAME name)
    list(APPEND zip_lines "file\tsource/${name}\t${source}")
  endforeach()
  string(REGEX REPLACE "\n$" "" MODULE_SOURCES "${module_sources}")
  set(NAME ${RELEASE_NAME})
  set(functions ${MODULES})
  list(POP_BACK functions last)
  list(JOIN functions ", " FUNCTIONS)
  string(APPEND FUNCTIONS " and ${last}")
  configure_file(${SOURCE_ROOT}/scripts/build_modules.m.in ${release_inputs}/build_modules.m
                 @ONLY)
  set(zip_manifest ${release_inputs}/matlab-zip.manifest)
  write_manifest(${zip_manifest} zip_sources LINES ${zip_lines})
  add_custom_command(
    OUTPUT ${matlab_zip}
    COMMAND bash ${release_script} zip ${zip_manifest} ${matlab_zip}
    DEPENDS ${release_script} ${zip_manifest} ${zip_sources} ${last_commit} ${module_builds}
    COMMENT "Writing the MATLAB zip"
    VERBATIM)
  add_custom_target(matlab_zip ALL DEPENDS ${matlab_zip})
  list(APPEND release_files ${matlab_zip})
  list(APPEND release_manifests ${zip_manifest})
endif()

add_custom_target(release COMMAND sha256sum ${release_files}
                  COMMAND cat ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}.index.yaml
                  DEPENDS ${release_files} VERBATIM)

if(NOT BUILD_TESTING)
  return()
endif()
if(OCTAVE_CLI)
  set(host_tests)
  foreach(module IN LISTS MODULES)
    list(APPEND host_tests ${SOURCE_ROOT}/${module}/${module}_host_test.m)
  endforeach()
  list(JOIN MODULES " " module_words)
  add_test(NAME octave_package_installs_and_passes
           COMMAND bash ${SOURCE_ROOT}/tests/release/check_octave_package.sh ${OCTAVE_CLI}
                   ${octave_package} ${RELEASE_NAME} ${module_words}
                   ${SOURCE_ROOT}/tests/octave/demos_test.m
                   ${SOURCE_ROOT}/tests/octave/host_calls_host_test.m ${host_tests})
  set_tests_properties(octave_package_installs_and_passes PROPERTIES
                       ENVIRONMENT HOST_CALLS_DATA=${CMAKE_BINARY_DIR}/tests/octave/host_calls.txt
                       TIMEOUT 300)
endif()
if(TARGET matlab_zip AND OCTAVE_CLI)
  add_test(NAME matlab_kit_builds_in_octave_and_passes
           COMMAND bash ${SOURCE_ROOT}/tests/release/check_kit_in_octave.sh ${OCTAVE_CLI}
                   ${matlab_zip} ${RELEASE_NAME} ${SOURCE_ROOT}/tests/octave/run_test_file.m
                   ${SOURCE_ROOT}/tests/octave/host_calls_host_test.m)
  set_tests_properties(matlab_kit_builds_in_octave_and_passes PROPERTIES
                       ENVIRONMENT HOST_CALLS_DATA=${CMAKE_BINARY_DIR}/tests/octave/host_calls.txt
                       TIMEOUT 300)
endif()
if(TARGET matlab_zip)
  require_program(CLANG_CXX "the kit is not built with clang" NAMES clang++)
endif()
if(TARGET matlab_zip AND CLANG_CXX)
  add_test(NAME matlab_kit_gives_the_same_bits_or_refuses_under_other_compilers
           COMMAND bash ${SOURCE_ROOT}/tests/release/check_kit_with_compilers.sh ${matlab_zip}
                   ${RELEASE_NAME} ${SOURCE_ROOT} $<TARGET_FILE:host_call_report> ${CLANG_CXX}
                   ${MODULES})
  set_tests_properties(matlab_kit_gives_the_same_bits_or_refuses_under_other_compilers
                       PROPERTIES TIMEOUT 900)
endif()
if(TARGET matlab_zip)
  add_test(NAME matlab_zip_holds_the_built_modules_and_the_kit
           COMMAND bash ${SOURCE_ROOT}/tests/release/check_zip.sh ${matlab_zip} ${zip_manifest}
                   ${OCTAVE_CLI})
endif()
add_test(NAME release_files_are_reproducible
         COMMAND bash ${SOURCE_ROOT}/tests/release/check_reproducible.sh ${release_script}
                 ${CMAKE_BINARY_DIR}/release-again ${release_manifests} -- ${release_files})
