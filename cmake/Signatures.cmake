# Every module's signature, <module>/signature.json: one declaration of what its calls are, from
# which every binding takes what it needs. It is plain JSON, so that a generator in any language
# (a binding over the C library, a documentation tool) reads it as the build does. Its fields:
#   about     a sentence for the reader of the file; nothing reads it
#   form      "mode_vector": [outputs] = <module>(first, <input>), whose first input exists for
#             the hosts' calling convention and is never read, and whose second is a mode vector;
#             every binding is written once for this form (bindings/<binding>/mode_vector*).
#             Any other form is the module's own: its <module>_call.h checks its calls, and each
#             binding has a file of its own for it, bindings/<binding>/<module>.cpp.
#   summary   what the function gives, in one line (help(package), the C header)
#   category  the heading it comes under in the Octave package's INDEX
# and, for the mode-vector form:
#   input     the name of the mode vector ("p")
#   modes     how many of its values are read: a number, or the name of a shape constant of the
#             module's generated units (<module>/generated/shape_constants.cmake)
#   outputs   the outputs' names in order (["A", "B", "C", "D"]); each output is one row
#   columns   each row's values: a number or a shape constant, as modes
#   constant  null, or {"output": <an output that is always the same>, "value": <the C++
#             constant of its value>}
#   routine   the compute routine, void routine(double* const outputs[], const double* modes),
#             which writes every output (the constant one too)
#   batch_routine  the same for a block of vectors side by side in the vector lanes,
#             void routine(int lanes, int count, const double* modes, double* const outputs[]),
#             entry i of vector v at modes[i * vector_lanes::block + v] and value j of its output
#             r to outputs[r][j * vector_lanes::block + v] (calls/vector_lanes.h), each bitwise
#             the compute routine's; declared in the same header
#   header    the header declaring it and the constants, by its path from the source root
#   result    the Python type that names the outputs where more than one is returned, or null
# Each field becomes the variable <module>_<FIELD> (upper case; a list for outputs, empty for
# null; constant as the list "<output>;<value>"), and <module>_MODES_COUNT and
# <module>_COLUMNS_COUNT hold the numbers. The build writes from it
# ${GENERATED_ROOT}/<module>/<module>_signature.h, the C++ form that the bindings and tests read:
# the struct <module>::signature (alias <module>_signature), from a template in calls/.
set(SIGNATURE_FIELDS form summary category)
set(MODE_VECTOR_FIELDS input modes outputs columns constant routine batch_routine header result)

# shape_count(<module> <value> <out>): <value> if it is a number, else the value of the module's
# shape constant of that name.
function(shape_count module value out)
  if(NOT value MATCHES "^[0-9]+$")
    set(constants ${SOURCE_ROOT}/${module}/generated/shape_constants.cmake)
    if(EXISTS ${constants})
      include(${constants})
    endif()
    if(NOT DEFINED ${value} OR NOT "${${value}}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${module}/signature.json: \"${value}\" is neither a number nor a "
                          "shape constant of ${module}/generated/shape_constants.cmake")
    endif()
    set(value ${${value}})
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# read_signature(<module>): the module's signature variables, checked, in the caller's scope, and
# its C++ form written. Also sets <module>_RETURNED, the outputs but the constant one.
macro(read_signature module)
  set(signature_file ${SOURCE_ROOT}/${module}/signature.json)
  if(NOT EXISTS ${signature_file})
    message(FATAL_ERROR "${module}/ has no signature.json (cmake/Signatures.cmake says what it "
                        "declares)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${signature_file})
  file(READ ${signature_file} signature_json)
  string(JSON signature_form ERROR_VARIABLE signature_error GET "${signature_json}" form)
  if(signature_error)
    message(FATAL_ERROR "${module}/signature.json: ${signature_error}")
  endif()
  set(signature_fields ${SIGNATURE_FIELDS})
  if(signature_form STREQUAL "mode_vector")
    list(APPEND signature_fields ${MODE_VECTOR_FIELDS})
  endif()
  foreach(field IN LISTS signature_fields)
    string(TOUPPER ${field} signature_variable)
    string(JSON signature_type ERROR_VARIABLE signature_error TYPE "${signature_json}" ${field})
    if(signature_error)
      message(FATAL_ERROR "${module}/signature.json has no \"${field}\"")
    endif()
    set(${module}_${signature_variable})
    if(signature_type STREQUAL "ARRAY")
      string(JSON signature_length LENGTH "${signature_json}" ${field})
      math(EXPR signature_last "${signature_length} - 1")
      foreach(signature_index RANGE ${signature_last})
        string(JSON signature_item GET "${signature_json}" ${field} ${signature_index})
        list(APPEND ${module}_${signature_variable} ${signature_item})
      endforeach()
    elseif(signature_type STREQUAL "OBJECT")
      string(JSON signature_output GET "${signature_json}" ${field} output)
      string(JSON signature_value GET "${signature_json}" ${field} value)
      set(${module}_${signature_variable} ${signature_output} ${signature_value})
    elseif(NOT signature_type STREQUAL "NULL")
      string(JSON ${module}_${signature_variable} GET "${signature_json}" ${field})
    endif()
  endforeach()
  set(${module}_RETURNED)
  if(${module}_FORM STREQUAL "mode_vector")
    shape_count(${module} ${${module}_MODES} ${module}_MODES_COUNT)
    shape_count(${module} ${${module}_COLUMNS} ${module}_COLUMNS_COUNT)
    set(${module}_RETURNED ${${module}_OUTPUTS})
    if(${module}_CONSTANT)
      list(GET ${module}_CONSTANT 0 signature_constant)
      if(NOT signature_constant IN_LIST ${module}_OUTPUTS)
        message(FATAL_ERROR "${module}/signature.json: the constant output ${signature_constant} "
                            "is none of its outputs (${${module}_OUTPUTS})")
      endif()
      list(REMOVE_ITEM ${module}_RETURNED ${signature_constant})
    endif()
  endif()
  write_signature_header(${module})
endmacro()

# write_signature_header(<module>): ${GENERATED_ROOT}/<module>/<module>_signature.h from
# calls/mode_vector_signature.h.in, or calls/own_form_signature.h.in for a form of its own.
function(write_signature_header module)
  set(MODULE ${module})
  string(TOUPPER ${module} GUARD)
  set(template ${SOURCE_ROOT}/calls/own_form_signature.h.in)
  if(${module}_FORM STREQUAL "mode_vector")
    set(template ${SOURCE_ROOT}/calls/mode_vector_signature.h.in)
    set(INPUT ${${module}_INPUT})
    set(MODES ${${module}_MODES})
    set(COLUMNS ${${module}_COLUMNS})
    set(ROUTINE ${${module}_ROUTINE})
    set(BATCH_ROUTINE ${${module}_BATCH_ROUTINE})
    set(HEADER ${${module}_HEADER})
    set(RESULT ${${module}_RESULT})
    list(LENGTH ${module}_OUTPUTS OUTPUT_COUNT)
    list(JOIN ${module}_OUTPUTS "\", \"" OUTPUT_NAMES)
    list(JOIN ${module}_OUTPUTS ", " LISTED)
    set(BATCHED ${module}${BATCHED_SUFFIX})
    string(TOUPPER ${INPUT} MATRIX)
    set(CONSTANT_OUTPUT -1)
    set(CONSTANT_VALUE 0.0)
    if(${module}_CONSTANT)
      list(GET ${module}_CONSTANT 0 constant_name)
      list(GET ${module}_CONSTANT 1 CONSTANT_VALUE)
      list(FIND ${module}_OUTPUTS ${constant_name} CONSTANT_OUTPUT)
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  # configure_file writes only when the text changed, so that an unchanged signature rebuilds
  # nothing.
  configure_file(${template} ${GENERATED_ROOT}/${module}/${module}_signature.h @ONLY)
endfunction()

# write_batched_help(<module> <file>): the help of the module's batched function, with its
# tests, from calls/mode_vector_many.m.in and the module's signature.
function(write_batched_help module file)
  set(MODULE ${module})
  set(BATCHED ${module}${BATCHED_SUFFIX})
  set(SUMMARY ${${module}_SUMMARY})
  set(INPUT ${${module}_INPUT})
  string(TOUPPER ${INPUT} MATRIX)
  set(MODES ${${module}_MODES_COUNT})
  set(COLUMNS ${${module}_COLUMNS_COUNT})
  list(LENGTH ${module}_OUTPUTS OUTPUT_COUNT)
  list(TRANSFORM ${module}_OUTPUTS PREPEND "@var{" OUTPUT_VARIABLE variables)
  list(TRANSFORM variables APPEND "}")
  list(JOIN variables ", " OUTPUT_VARIABLES)
  list(JOIN ${module}_OUTPUTS ", " OUTPUT_NAMES)
  # The one-vector call's outputs in the example, named in lower case.
  string(TOLOWER "${OUTPUT_NAMES}" ROW_NAMES)
  list(GET ${module}_OUTPUTS 0 FIRST_OUTPUT)
  string(TOLOWER ${FIRST_OUTPUT} FIRST_ROW)
  # The outputs of one row a vector, and a sentence on the constant one where there is one.
  set(ROWS_OUTPUTS ${${module}_RETURNED})
  list(TRANSFORM ROWS_OUTPUTS PREPEND "@var{")
  list(TRANSFORM ROWS_OUTPUTS APPEND "}")
  list(JOIN ROWS_OUTPUTS ", " ROWS_OUTPUTS)
  set(CONSTANT_NOTE "")
  set(CONSTANT_INDEX 0)  # from 1, as the host counts; 0 for none
  if(${module}_CONSTANT)
    list(GET ${module}_CONSTANT 0 CONSTANT)
    list(FIND ${module}_OUTPUTS ${CONSTANT} CONSTANT_INDEX)
    math(EXPR CONSTANT_INDEX "${CONSTANT_INDEX} + 1")
    set(CONSTANT_NOTE "  @var{${CONSTANT}} is the constant that @code{${module}} returns as its @var{${CONSTANT}}, once (a scalar), whatever n is.")
  endif()
  set(template ${SOURCE_ROOT}/calls/mode_vector_many.m.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  configure_file(${template} ${file} @ONLY)
endfunction()

# The host functions of every module, in the order of MODULES: the module's own, and for the
# mode-vector form its batched function <module>_many, [outputs] = <module>_many(P) over a
# matrix of one mode vector a row, which every binding of the hosts writes from the signature
# alone (bindings/<binding>/mode_vector_many.cpp.in). HOST_FUNCTIONS lists them; for each,
# <function>_MODULE names its module and <function>_HELP is its help file: the module's own
# <module>.m, or for the batched function <module>_many.m, written into ${GENERATED_ROOT}/<module>/
# from calls/mode_vector_many.m.in. BATCHED_MODULES lists the modules that have one.
set(BATCHED_SUFFIX _many)
set(HOST_FUNCTIONS)
set(BATCHED_MODULES)  # the modules that have a batched function
foreach(module IN LISTS MODULES)
  read_signature(${module})
  list(APPEND HOST_FUNCTIONS ${module})
  set(${module}_MODULE ${module})
  set(${module}_HELP ${SOURCE_ROOT}/${module}/${module}.m)
  if(${module}_FORM STREQUAL "mode_vector")
    set(batched ${module}${BATCHED_SUFFIX})
    list(APPEND HOST_FUNCTIONS ${batched})
    list(APPEND BATCHED_MODULES ${module})
    set(${batched}_MODULE ${module})
    set(${batched}_HELP ${GENERATED_ROOT}/${module}/${batched}.m)
    write_batched_help(${module} ${${batched}_HELP})
  endif()
endforeach()
