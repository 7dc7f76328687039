# Every module's signature, <module>/signature.cmake: one declaration of what its calls are, from
# which every binding takes what it needs (as platforms/platforms.cmake is for the platforms).
# Each field is a variable <module>_<FIELD>:
#   FORM      mode_vector: [outputs] = <module>(first, <INPUT>), whose first input exists for the
#             hosts' calling convention and is never read, and whose second is a mode vector;
#             every binding is written once for this form (bindings/<binding>/mode_vector*).
#             Any other form is the module's own: its <module>_call.h checks its calls (and
#             states their shape, <module>::CallShape), and each binding has a file of its own
#             for it, bindings/<binding>/<module>.cpp.
#   SUMMARY   what the function gives, in one line (help(package), the C header)
#   CATEGORY  the heading it comes under in the Octave package's INDEX
# and, for the mode-vector form:
#   INPUT     the name of the mode vector (p)
#   MODES     the shape constant of how many of its values are read (end_series_modes)
#   OUTPUTS   the outputs' names in order (A B C D); each output is one row
#   COLUMNS   the shape constant, or the number, of each row's values
#   CONSTANT  empty, or an output that is always the same and the constant of its value
#   ROUTINE   the compute routine, void ROUTINE(double* const outputs[], const double* modes),
#             which writes every output (the constant one too)
#   HEADER    the header declaring it and the constants, by its path from the source root
#   RESULT    the Python type that names the outputs where more than one is returned
# The build writes from it ${GENERATED_ROOT}/<module>/<module>_signature.h, the C++ form that
# the bindings and tests read: the struct <module>::signature, in the module's namespace, where
# the names above (its shape constants, its routine) are the module's own; <module>_signature
# names it too.
set(SIGNATURE_FIELDS FORM SUMMARY CATEGORY)
set(MODE_VECTOR_FIELDS INPUT MODES OUTPUTS COLUMNS CONSTANT ROUTINE HEADER RESULT)

# read_signature(<module>): the module's signature variables, checked, in the caller's scope, and
# its C++ form written. Also sets <module>_RETURNED, the outputs but the constant one.
macro(read_signature module)
  set(signature_file ${SOURCE_ROOT}/${module}/signature.cmake)
  if(NOT EXISTS ${signature_file})
    message(FATAL_ERROR "${module}/ has no signature.cmake (cmake/Signatures.cmake says what it "
                        "declares)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${signature_file})
  include(${signature_file})
  set(signature_fields ${SIGNATURE_FIELDS})
  if(${module}_FORM STREQUAL "mode_vector")
    list(APPEND signature_fields ${MODE_VECTOR_FIELDS})
  endif()
  foreach(field IN LISTS signature_fields)
    if(NOT DEFINED ${module}_${field})
      message(FATAL_ERROR "${module}/signature.cmake sets no ${module}_${field}")
    endif()
  endforeach()
  set(${module}_RETURNED)
  if(${module}_FORM STREQUAL "mode_vector")
    set(${module}_RETURNED ${${module}_OUTPUTS})
    if(${module}_CONSTANT)
      list(GET ${module}_CONSTANT 0 signature_constant)
      list(REMOVE_ITEM ${module}_RETURNED ${signature_constant})
    endif()
  endif()
  write_signature_header(${module})
endmacro()

function(write_signature_header module)
  string(TOUPPER ${module} guard)
  set(text "// Written by the build from ${module}/signature.cmake: do not edit.\n")
  string(APPEND text "#ifndef ${guard}_SIGNATURE_H\n#define ${guard}_SIGNATURE_H\n\n")
  if(NOT ${module}_FORM STREQUAL "mode_vector")
    # A form of the module's own: its call checks state its shape.
    string(APPEND text "#include \"${module}/${module}_call.h\"\n\n"
           "namespace ${module} {\n\nstruct signature : CallShape {\n"
           "  static constexpr char name[] = \"${module}\";\n};\n\n}  // namespace ${module}\n\n"
           "using ${module}_signature = ${module}::signature;\n\n#endif\n")
  else()
    list(LENGTH ${module}_OUTPUTS outputs)
    set(constant_output -1)
    set(constant_value 0.0)
    if(${module}_CONSTANT)
      list(GET ${module}_CONSTANT 0 constant_name)
      list(GET ${module}_CONSTANT 1 constant_value)
      list(FIND ${module}_OUTPUTS ${constant_name} constant_output)
      if(constant_output LESS 0)
        message(FATAL_ERROR "${module}/signature.cmake: the constant output ${constant_name} is "
                            "none of OUTPUTS (${${module}_OUTPUTS})")
      endif()
    endif()
    list(JOIN ${module}_OUTPUTS "\", \"" names)
    list(JOIN ${module}_OUTPUTS ", " listed)
    string(APPEND text
      "#include \"${${module}_HEADER}\"\n\n"
      "namespace ${module} {\n\n"
      "// [${listed}] = ${module}(first, ${${module}_INPUT}).\n"
      "struct signature {\n"
      "  static constexpr char name[] = \"${module}\";\n"
      "  static constexpr char usage[] = \"${module}(first, ${${module}_INPUT})\";\n"
      "  static constexpr char input[] = \"${${module}_INPUT}\";\n"
      "  static constexpr char input_role[] = \"mode vector ${${module}_INPUT}\";\n"
      "  static constexpr int modes = ${${module}_MODES};\n"
      "  static constexpr int output_count = ${outputs};\n"
      "  static constexpr const char* output_names[output_count] = {\"${names}\"};\n"
      "  static constexpr int output_rows = 1, output_columns = ${${module}_COLUMNS};\n"
      "  // The output that is always constant_value, or -1.\n"
      "  static constexpr int constant_output = ${constant_output};\n"
      "  static constexpr double constant_value = ${constant_value};\n"
      "  static constexpr char result_type[] = \"${${module}_RESULT}\";\n"
      "  static void compute(double* const outputs[], const double* entries) {\n"
      "    ${${module}_ROUTINE}(outputs, entries);\n  }\n};\n\n}  // namespace ${module}\n\n"
      "using ${module}_signature = ${module}::signature;\n\n#endif\n")
  endif()
  # Copied only when it changed, so that an unchanged signature rebuilds nothing.
  set(header ${GENERATED_ROOT}/${module}/${module}_signature.h)
  file(WRITE ${header}.new "${text}")
  configure_file(${header}.new ${header} COPYONLY)
endfunction()

foreach(module IN LISTS MODULES)
  read_signature(${module})
endforeach()
