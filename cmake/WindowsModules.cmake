# In the MinGW cross build: the three .mexw32 modules, import libraries for the host's libmx.dll
# and libmex.dll made from our own .def files, and a Windows test host that loads the modules
# with a substitute libmx.dll and libmex.dll.
find_program(MINGW_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
set(WINDOWS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/modules)
set(import_dir ${CMAKE_BINARY_DIR}/import)
set(host_import_libraries)
foreach(library libmx libmex)
  set(def ${CMAKE_SOURCE_DIR}/host/windows/${library}.def)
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
set(windows_link_options -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp -s)

get_property(module_names GLOBAL PROPERTY MODULE_NAMES)
foreach(module IN LISTS module_names)
  add_library(${module}_mexw32 MODULE ${${module}_GATEWAY_SOURCE} ${HOST_INPUT_CHECKS_SOURCE}
                                      ${CMAKE_SOURCE_DIR}/host/windows/module.def)
  target_include_directories(${module}_mexw32 PRIVATE ${CMAKE_SOURCE_DIR}/host/api
                                                      ${HOST_INCLUDE_DIR})
  target_link_libraries(${module}_mexw32 PRIVATE ${${module}_COMPUTE_TARGET}
                                                 ${host_import_libraries})
  add_dependencies(${module}_mexw32 host_import_libraries)
  target_link_options(${module}_mexw32 PRIVATE ${windows_link_options})
  set_target_properties(${module}_mexw32 PROPERTIES
    OUTPUT_NAME ${module} PREFIX "" SUFFIX ".mexw32"
    LIBRARY_OUTPUT_DIRECTORY ${WINDOWS_OUTPUT_DIR})
endforeach()

# The Windows test host: our substitute array library as libmx.dll and libmex.dll, and a program
# that loads each module with LoadLibrary and runs the shared gateway cases.
add_library(substitute_libmx SHARED ${CMAKE_SOURCE_DIR}/host/substitute_host.cpp)
add_library(substitute_libmex SHARED ${CMAKE_SOURCE_DIR}/host/substitute_mex.cpp)
target_link_libraries(substitute_libmex PRIVATE substitute_libmx)
add_executable(wine_host ${CMAKE_SOURCE_DIR}/tests/windows/wine_host.cpp
                         ${CMAKE_SOURCE_DIR}/tests/gateway_cases.cpp)
target_link_libraries(wine_host PRIVATE substitute_libmx)
foreach(target substitute_libmx substitute_libmex wine_host)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host/api
                                               ${CMAKE_SOURCE_DIR}/host ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(${target} PRIVATE ${windows_link_options})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${WINDOWS_OUTPUT_DIR})
endforeach()
# The substitute libraries export their own functions, not those of the static runtime.
target_link_options(substitute_libmx PRIVATE -Wl,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a)
target_link_options(substitute_libmex PRIVATE -Wl,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a)
set_target_properties(substitute_libmx PROPERTIES OUTPUT_NAME libmx PREFIX "")
set_target_properties(substitute_libmex PROPERTIES OUTPUT_NAME libmex PREFIX "")
