# The Octave package OCTAVE_PACKAGE: README (also in doc/, which pkg installs), DESCRIPTION,
# CITATION, INDEX (each host function under its module's category), NEWS, COPYING, post_install.m; inst/ the help files (with their tests) and the
# example; src/ every module's native gateway, checks and compute sources, flat, with a Makefile
# (release/octave_package/Makefile.in) for them and the flags of every build.
set(OCTAVE_PACKAGE ${RELEASE_DIR}/${RELEASE_NAME}-${PROJECT_VERSION}.tar.gz)
set(package_dir ${SOURCE_ROOT}/release/octave_package)
set(package_lines
    "template\tDESCRIPTION\t${package_dir}/DESCRIPTION.in"
    "template\tCITATION\t${package_dir}/CITATION.in"
    "template\tREADME\t${package_dir}/README.in"
    "template\tdoc/README\t${package_dir}/README.in"
    "file\tINDEX\t${RELEASE_INPUTS}/INDEX" "file\tNEWS\t${SOURCE_ROOT}/NEWS"
    "file\tCOPYING\t${SOURCE_ROOT}/LICENSE"
    "file\tpost_install.m\t${package_dir}/post_install.m"
    "file\tsrc/Makefile\t${RELEASE_INPUTS}/Makefile"
    "file\tinst/examples/first_steps.m\t${SOURCE_ROOT}/examples/first_steps.m")
set(categories)
set(PACKAGE_FUNCTIONS)
set(PACKAGE_OBJECTS)
set(PACKAGE_RULES "")
foreach(function IN LISTS HOST_FUNCTIONS)
  set(module ${${function}_MODULE})
  set(category "${${module}_CATEGORY}")
  if(NOT category IN_LIST categories)
    list(APPEND categories "${category}")
  endif()
  string(MAKE_C_IDENTIFIER "${category}" key)
  string(APPEND index_${key} " ${function}\n")
  module_sources(${module} ${function}_oct_sources sources)
  list(APPEND sources ${GENERATED_ROOT}/${module}/${function}_help.h)
  set(objects)
  foreach(source IN LISTS sources)
    release_path(${source} path)
    list(APPEND package_lines "file\tsrc/${path}\t${source}")
    if(path MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".o" object ${path})
      list(APPEND objects ${object})
      list(APPEND PACKAGE_OBJECTS ${object})
    endif()
  endforeach()
  list(JOIN objects " " objects)
  string(APPEND PACKAGE_RULES "${function}.oct: ${objects}\n\t$(MKOCTFILE) -o $@ $^\n\n")
  list(APPEND PACKAGE_FUNCTIONS ${function}.oct)
  list(APPEND package_lines "file\tinst/${function}.m\t${${function}_HELP}"
       "function\t${function}\t${${function}_HELP}")
endforeach()
set(index "${RELEASE_NAME} >> ${RELEASE_TITLE}\n")
foreach(category IN LISTS categories)
  string(MAKE_C_IDENTIFIER "${category}" key)
  string(APPEND index "${category}\n${index_${key}}")
endforeach()
file(CONFIGURE OUTPUT ${RELEASE_INPUTS}/INDEX CONTENT "${index}" @ONLY)
list(JOIN PACKAGE_FUNCTIONS " " PACKAGE_FUNCTIONS)
list(REMOVE_DUPLICATES PACKAGE_OBJECTS)
list(JOIN PACKAGE_OBJECTS " " PACKAGE_OBJECTS)
comment_lines(NO_GNU_UNIQUE_COMMENT "#" ${NO_GNU_UNIQUE_REASON})
configure_file(${package_dir}/Makefile.in ${RELEASE_INPUTS}/Makefile @ONLY)
add_release_file(octave_package ${OCTAVE_PACKAGE} octave-package
                 COMMENT "Writing the Octave package" LINES ${package_lines})
