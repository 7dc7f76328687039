# The MATLAB zip MATLAB_ZIP, one for every platform of platforms/platforms.cmake, written when all
# of them are built: each module's modules of every platform side by side (the host picks its
# own by suffix) beside its help rendered for that host (and so each batched function's,
# <module>_many, cmake/Signatures.cmake), Contents.m, README (which file serves
# which host, from the platform list), LICENSE, the example, and the source kit: every module's
# MEX gateway, checks and compute sources in source/, each by the path its includes name it by
# (endseries/rounded_series.h), with build_modules.m to build them
# with the host's own mex where no module fits, and check them on their known results.
set(MATLAB_ZIP ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}-matlab.zip)
if(NOT PLATFORMS_BUILT STREQUAL PLATFORMS)
  return()
endif()
require_program(MAKEINFO "the zip is not written" FOR_RELEASE NAMES makeinfo)
require_program(ZIP "the zip is not written" FOR_RELEASE NAMES zip)
if(NOT MAKEINFO OR NOT ZIP)
  return()
endif()
# The folder is named after the toolbox, so that the host's help finds its Contents.m.
set(zip_lines "folder\t${RELEASE_NAME}"
    "template\tREADME\t${SOURCE_ROOT}/release/matlab_README.in"
    "file\tLICENSE\t${SOURCE_ROOT}/LICENSE"
    "file\texamples/first_steps.m\t${SOURCE_ROOT}/examples/first_steps.m"
    "file\tbuild_modules.m\t${RELEASE_INPUTS}/build_modules.m")
foreach(platform IN LISTS PLATFORMS)
  list(APPEND zip_lines "platform\t${${platform}_SUFFIX}\t${${platform}_SERVES}")
endforeach()
set(kit_files)
set(module_sources "")
set(MODULE_CHECKS "")
foreach(function IN LISTS HOST_FUNCTIONS)
  set(module ${${function}_MODULE})
  list(APPEND zip_lines "function\t${function}\t${${function}_HELP}"
       "help\t${function}.m\t${${function}_HELP}")
  foreach(platform IN LISTS PLATFORMS)
    set(file ${function}${${platform}_SUFFIX})
    list(APPEND zip_lines "file\t${file}\t${${platform}_MODULE_DIR}/${file}")
  endforeach()
  module_sources(${module} ${function}_mex_sources sources)
  set(compiled)
  foreach(source IN LISTS sources)
    release_path(${source} path)
    list(APPEND kit_files ${source})
    if(path MATCHES "\\.cpp$")
      list(APPEND compiled "'${path}'")
    endif()
  endforeach()
  list(JOIN compiled ", " compiled)
  if(function STREQUAL module)
    string(APPEND module_sources "  '${module}', {${compiled}}, @${module}_known_results; ...\n")
    # The module's own check of its known results, as a function of build_modules.m.
    set(known_results ${SOURCE_ROOT}/${module}/tests/${module}_known_results.m)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${known_results})
    file(READ ${known_results} text)
    string(APPEND MODULE_CHECKS "\n${text}")
  else()
    # A batched function gives its module's rows, whose known results are checked above.
    list(LENGTH ${module}_OUTPUTS outputs)
    string(APPEND module_sources "  '${function}', {${compiled}}, @() batched_rows_problem("
           "'${function}', '${module}', ${${module}_MODES_COUNT}, ${outputs}); ...\n")
  endif()
endforeach()
list(REMOVE_DUPLICATES kit_files)
foreach(source IN LISTS kit_files)
  release_path(${source} path)
  list(APPEND zip_lines "file\tsource/${path}\t${source}")
endforeach()
string(REGEX REPLACE "\n$" "" MODULE_SOURCES "${module_sources}")
set(NAME ${RELEASE_NAME})
set(functions ${HOST_FUNCTIONS})
list(POP_BACK functions last)
list(JOIN functions ", " FUNCTIONS)
if(functions)
  string(APPEND FUNCTIONS " and ")
endif()
string(APPEND FUNCTIONS "${last}")
comment_lines(NO_GNU_UNIQUE_COMMENT "%" ${NO_GNU_UNIQUE_REASON})
configure_file(${SOURCE_ROOT}/release/build_modules.m.in ${RELEASE_INPUTS}/build_modules.m @ONLY)
add_release_file(matlab_zip ${MATLAB_ZIP} zip COMMENT "Writing the MATLAB zip"
                 LINES ${zip_lines} DEPENDS ${PLATFORMS})
