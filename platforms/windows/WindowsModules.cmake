# The Windows modules, each from its module target, linked against import libraries for the
# host's libmx.dll and libmex.dll made from our own .def files beside this file, those of the
# toolchain's HOST_INTERFACE ("" for the 32-bit host, _730 for the 64-bit one).
find_program(MINGW_DLLTOOL NAMES ${MINGW_PREFIX}-dlltool REQUIRED)
set(WINDOWS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/modules)
set(import_dir ${CMAKE_BINARY_DIR}/import)
set(host_defs ${CMAKE_CURRENT_LIST_DIR})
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

# add_windows_module(<name> <sources or libraries>...): <name>_mex_windows, the module <name>
# with this host's suffix, exports (and version stamp) and import libraries, in
# ${WINDOWS_OUTPUT_DIR}.
function(add_windows_module name)
  add_library(${name}_mex_windows MODULE ${host_defs}/module${HOST_INTERFACE}.def)
  target_link_libraries(${name}_mex_windows PRIVATE ${ARGN} mex_api ${host_import_libraries})
  if(HOST_INTERFACE STREQUAL "_730")
    target_link_libraries(${name}_mex_windows PRIVATE mex_api_version)
  endif()
  add_dependencies(${name}_mex_windows host_import_libraries)
  target_link_options(${name}_mex_windows PRIVATE ${WINDOWS_LINK_OPTIONS})
  set_target_properties(${name}_mex_windows PROPERTIES
    OUTPUT_NAME ${name} PREFIX "" SUFFIX ${MODULE_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${WINDOWS_OUTPUT_DIR})
endfunction()

# add_platform_module(<module> <gateway target>), which the bindings call for each module.
function(add_platform_module module gateway)
  add_windows_module(${module} ${gateway})
endfunction()
