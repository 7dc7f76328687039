# The Windows modules, each from its module target, linked against import libraries for the
# host's libmx.dll and libmex.dll made from our own .def files in host/windows, those of the
# toolchain's HOST_INTERFACE ("" for the 32-bit host, _730 for the 64-bit one).
find_program(MINGW_DLLTOOL NAMES ${MINGW_PREFIX}-dlltool REQUIRED)
set(WINDOWS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/modules)
set(import_dir ${CMAKE_BINARY_DIR}/import)
set(host_defs ${SOURCE_ROOT}/host/windows)
set(host_import_libraries)
foreach(library libmx libmex)
  set(def ${host_defs}/${library}${HOST_INTERFACE}.def)
  set(import_library ${import_dir}/${library}.a)
  add_custom_command(
    OUTPUT ${import_library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${import_dir}
    COMMAND ${MINGW_DLLTOOL} --input-def ${def} --dllname ${library}.dll
            --output-lib ${import_library}
    DEPENDS ${def}
    VERBATIM)
  list(APPEND host_import_libraries ${import_library})
endforeach()
add_custom_target(host_import_libraries DEPENDS ${host_import_libraries})

# Static runtime, so that a module needs only the host's libraries and system DLLs; no time
# stamp, so that the same sources give the same bytes.
set(WINDOWS_LINK_OPTIONS -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp -s)

foreach(module IN LISTS MODULES)
  add_library(${module}_mex MODULE ${host_defs}/module${HOST_INTERFACE}.def)
  target_link_libraries(${module}_mex PRIVATE ${module}_module host_api ${host_import_libraries})
  if(HOST_INTERFACE STREQUAL "_730")
    target_link_libraries(${module}_mex PRIVATE host_api_version)
  endif()
  add_dependencies(${module}_mex host_import_libraries)
  target_link_options(${module}_mex PRIVATE ${WINDOWS_LINK_OPTIONS})
  set_target_properties(${module}_mex PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ${MODULE_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${WINDOWS_OUTPUT_DIR})
endforeach()
