# The generated table sources, in the build tree: one command produces both.
if(CMAKE_CROSSCOMPILING)
  if(NOT TABLE_GENERATOR)
    message(FATAL_ERROR "A cross build needs TABLE_GENERATOR, the native generate_tables")
  endif()
  set(table_generator_command ${TABLE_GENERATOR})
  set(table_generator_dependency ${TABLE_GENERATOR})
else()
  set(table_generator_command $<TARGET_FILE:generate_tables>)
  set(table_generator_dependency generate_tables)
endif()
set(GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(END_SERIES_BODY ${GENERATED_DIR}/end_series_body.inc)
set(RESIDUAL_BODY ${GENERATED_DIR}/residual_coefficients.inc)
add_custom_command(
  OUTPUT ${END_SERIES_BODY} ${RESIDUAL_BODY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GENERATED_DIR}
  COMMAND ${table_generator_command} --emit-end-series ${END_SERIES_BODY}
          --emit-residual ${RESIDUAL_BODY}
  DEPENDS ${table_generator_dependency}
  COMMENT "Generating the coefficient tables"
  VERBATIM)
add_custom_target(generated_tables DEPENDS ${END_SERIES_BODY} ${RESIDUAL_BODY})
