# In the MinGW cross build: the three .mexw32 modules, each from its module target, linked
# against import libraries for the host's libmx.dll and libmex.dll made from our own .def files.
find_program(MINGW_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
set(WINDOWS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/modules)
set(import_dir ${CMAKE_BINARY_DIR}/import)
set(host_import_libraries)
foreach(library libmx libmex)
  set(def ${PROJECT_SOURCE_DIR}/host/windows/${library}.def)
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

# add_windows_mex(<module>): <module>_mexw32, the module <module>.mexw32 exporting mexFunction.
function(add_windows_mex module)
  add_library(${module}_mexw32 MODULE ${PROJECT_SOURCE_DIR}/host/windows/module.def)
  target_link_libraries(${module}_mexw32 PRIVATE ${module}_module host_api
                                                 ${host_import_libraries})
  add_dependencies(${module}_mexw32 host_import_libraries)
  target_link_options(${module}_mexw32 PRIVATE ${WINDOWS_LINK_OPTIONS})
  set_target_properties(${module}_mexw32 PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ".mexw32"
    LIBRARY_OUTPUT_DIRECTORY ${WINDOWS_OUTPUT_DIR})
endfunction()

foreach(module IN LISTS MODULES)
  add_windows_mex(${module})
endforeach()
