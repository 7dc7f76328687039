# help_text_header(<function> <output header>): the help of a host function, its help file
# ${<function>_HELP} (its ## comment block, Texinfo), as the C string <function>_help, for the
# docstring of a gateway in Octave's own extension interface: one help text for every kind of
# module.
function(help_text_header function header)
  set(source ${${function}_HELP})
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
  release_path(${source} source_name)
  # Written as it stands (no @VAR@ substitution: Texinfo is full of @), and copied only when it
  # changed, so that an unchanged help rebuilds nothing.
  file(WRITE ${header}.new
       "// Written by the build from ${source_name}: do not edit.\ninline constexpr char ${function}_help[] =\n${literal}    \"\";\n")
  configure_file(${header}.new ${header} COPYONLY)
endfunction()

# Every host function's help header, ${GENERATED_ROOT}/<module>/<function>_help.h.
foreach(function IN LISTS HOST_FUNCTIONS)
  help_text_header(${function} ${GENERATED_ROOT}/${${function}_MODULE}/${function}_help.h)
endforeach()
