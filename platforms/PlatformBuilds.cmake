# The other host's modules for every platform of platforms/platforms.cmake whose compiler is here,
# each platforms/<project> configured with its toolchain, suffix and interface into
# ${CMAKE_BINARY_DIR}/<platform>: <platform>_DIR is that build and <platform>_MODULE_DIR where
# its modules land; PLATFORMS_BUILT lists the platforms built.
include(CrossBuild)
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
set(PLATFORMS_BUILT)
foreach(platform IN LISTS PLATFORMS)
  set(compiler ${${platform}_COMPILER})
  set(toolchain)
  if(compiler)
    string(TOUPPER ${platform}_CXX compiler_variable)
    require_program(${compiler_variable} "the ${${platform}_SUFFIX} modules are not built"
                    FOR_RELEASE NAMES ${compiler})
    if(NOT ${compiler_variable})
      continue()
    endif()
    set(toolchain TOOLCHAIN ${SOURCE_ROOT}/platforms/toolchains/${${platform}_TOOLCHAIN})
  endif()
  set(modules ${HOST_FUNCTIONS})
  list(TRANSFORM modules APPEND ${${platform}_SUFFIX})
  list(TRANSFORM modules PREPEND modules/)
  add_cross_build(${platform} PROJECT ${SOURCE_ROOT}/platforms/${${platform}_PROJECT} ${toolchain}
                  BYPRODUCTS ${modules}
                  ARGUMENTS -DMODULE_SUFFIX:STRING=${${platform}_SUFFIX}
                            -DHOST_INTERFACE:STRING=${${platform}_INTERFACE}
                            -DMODULE_BINDINGS:STRING=${${platform}_BINDINGS})
  set(${platform}_MODULE_DIR ${${platform}_DIR}/modules)
  list(APPEND PLATFORMS_BUILT ${platform})
endforeach()
