# help_text_header(<module> <output header>): the help of <module>/<module>.m (its ## comment
# block, Texinfo) as the C string <module>_help, for the docstring of a gateway in Octave's own
# extension interface: one help text for every kind of module.
function(help_text_header module header)
  set(source ${SOURCE_ROOT}/${module}/${module}.m)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines)
  set(literal "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^##")
      break()
    endif()
    string(REGEX REPLACE "^## ?" "" line "${line}")
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(APPEND literal "    \"${line}\\n\"\n")
  endforeach()
  # Written as it stands (no @VAR@ substitution: Texinfo is full of @), and copied only when it
  # changed, so that an unchanged help rebuilds nothing.
  file(WRITE ${header}.new
       "// Written by the build from ${module}/${module}.m: do not edit.\ninline constexpr char ${module}_help[] =\n${literal}    \"\";\n")
  configure_file(${header}.new ${header} COPYONLY)
endfunction()

# Every module's help header, ${GENERATED_ROOT}/<module>/<module>_help.h.
foreach(module IN LISTS MODULES)
  help_text_header(${module} ${GENERATED_ROOT}/${module}/${module}_help.h)
endforeach()
