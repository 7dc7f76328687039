# The release files in ${RELEASE_DIR}, from the one version of project() and the module list:
# the Octave package (release/OctavePackage.cmake, always) and the MATLAB zip
# (release/MatlabZip.cmake, when every platform's modules are built). Each is written by
# release/release.sh from a manifest that the build writes: the files to take and where they go.
# They are rewritten when an input changes (or the last commit, whose time every time stamp
# carries); the target release writes them and prints their SHA-256.
set(RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(RELEASE_INPUTS ${CMAKE_BINARY_DIR}/release-inputs)
set(RELEASE_SCRIPT ${SOURCE_ROOT}/release/release.sh)

# A moved HEAD (a new commit, another checkout) writes the release files again: HEAD's log in
# the repository's own folder (a worktree has one of its own).
set(LAST_COMMIT)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_ROOT} rev-parse --absolute-git-dir
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_dir AND EXISTS ${git_dir}/logs/HEAD)
    set(LAST_COMMIT ${git_dir}/logs/HEAD)
  endif()
endif()

# add_release_file(<target> <file> <kind> COMMENT <text> LINES <line>...): the release file
# <file>, written by release.sh <kind> from a manifest of the lines ("<kind>\t<...>", written
# only when they change) and the project's own, and the target <target> that writes it with
# every build. RELEASE_FILES and RELEASE_MANIFESTS list them, in the same order.
function(add_release_file target file kind)
  cmake_parse_arguments(ARG "" "COMMENT" "LINES;DEPENDS" ${ARGN})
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
  set(manifest ${RELEASE_INPUTS}/${target}.manifest)
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${text}" @ONLY)
  set(out ${file})
  if(kind STREQUAL octave-package)
    set(out ${RELEASE_DIR})
  endif()
  add_custom_command(
    OUTPUT ${file}
    COMMAND bash ${RELEASE_SCRIPT} ${kind} ${manifest} ${out}
    DEPENDS ${RELEASE_SCRIPT} ${manifest} ${sources} ${LAST_COMMIT} ${ARG_DEPENDS}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file})
  set(RELEASE_FILES ${RELEASE_FILES} ${file} PARENT_SCOPE)
  set(RELEASE_MANIFESTS ${RELEASE_MANIFESTS} ${manifest} PARENT_SCOPE)
endfunction()

set(RELEASE_FILES)
set(RELEASE_MANIFESTS)
include(OctavePackage)
include(MatlabZip)
include(ManualZip)
set(all_release_files ${RELEASE_FILES})
if(MANUAL_ZIP_WRITTEN)
  list(APPEND all_release_files ${MANUAL_ZIP})
endif()
# The Python package's sdist and the wheel built from it (release/python_release.sh, named apart
# from the Octave package), written by the target release alone: the wheel builds the extension
# once more, as pip does, against NumPy 2's headers (python/CMakeLists.txt finds them), and is
# tagged manylinux_<glibc>_<machine> for the oldest C library whose symbol versions the script
# lets the extension need. Without NumPy 2's headers, the sdist alone is written (and the
# release command, which requires every release file, stops).
if(PYTHON_PACKAGE_BUILT)
  set(python_distribution ${RELEASE_NAME}_numpy-${PROJECT_VERSION})
  set(python_release_script ${SOURCE_ROOT}/release/python_release.sh)
  set(python_release_files ${RELEASE_DIR}/${python_distribution}.tar.gz)
  if(PYTHON_NUMPY2_INCLUDE_DIR)
    file(STRINGS ${python_release_script} manylinux_glibc REGEX "^manylinux_glibc=[0-9.]+$")
    string(REPLACE "manylinux_glibc=" "" manylinux_glibc "${manylinux_glibc}")
    string(REPLACE "." "_" manylinux_glibc "${manylinux_glibc}")
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys, sysconfig; v = 'cp%d%d' % sys.version_info[:2]; print(f'{v}-{v}-manylinux_${manylinux_glibc}_' + sysconfig.get_platform().split('-', 1)[1].replace('-', '_').replace('.', '_'))"
                    OUTPUT_VARIABLE wheel_tag OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND python_release_files ${RELEASE_DIR}/${python_distribution}-${wheel_tag}.whl)
    set(python_release_options --numpy2-include ${PYTHON_NUMPY2_INCLUDE_DIR})
  elseif(REQUIRE_RELEASE_TOOLCHAINS)
    message(FATAL_ERROR "The Python wheel needs NumPy 2's C headers, so that it imports under "
                        "NumPy 1.x and 2.x alike, and NumPy ${Python3_NumPy_VERSION} has 1.x's: "
                        "give NumPy 2's as -DNUMPY2_INCLUDE_DIR=<folder of numpy/arrayobject.h> "
                        "(bash scripts/run.sh release does on Debian 12)")
  else()
    message(STATUS "Left out of the release: the Python wheel, which needs NumPy 2's C headers "
                   "(NumPy ${Python3_NumPy_VERSION} has 1.x's; give NumPy 2's as "
                   "-DNUMPY2_INCLUDE_DIR): the sdist alone is written")
    set(python_release_options --sdist-only)
  endif()
  add_custom_command(
    OUTPUT ${python_release_files}
    COMMAND bash ${python_release_script} ${SOURCE_ROOT} ${RELEASE_DIR} ${Python3_EXECUTABLE}
            ${python_release_options}
    DEPENDS ${python_release_script} ${SOURCE_ROOT}/release/normalize_python_release.py
            ${LAST_COMMIT}
    COMMENT "Writing the Python package's sdist and wheel"
    VERBATIM)
  add_custom_target(python_release DEPENDS ${python_release_files})
  list(APPEND all_release_files ${python_release_files})
endif()
# The package index entry is written only with the address where the releases are published.
set(index_entry)
if(RELEASE_URL)
  set(index_entry COMMAND cat ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}.index.yaml)
endif()
add_custom_target(release COMMAND ${CMAKE_COMMAND} -E echo "SHA-256 of the release files:"
                  COMMAND sha256sum ${all_release_files} ${index_entry}
                  DEPENDS ${all_release_files} VERBATIM)
if(MANUAL_ZIP_WRITTEN)
  # The manual is built in its own folder (doc/), and its zip from it.
  add_dependencies(release manual)
endif()
