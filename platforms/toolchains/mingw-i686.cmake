# Cross build of the 32-bit Windows modules with MinGW-w64 (Debian's g++-mingw-w64-i686). Their
# SSE2 arithmetic, which GCC's i686 default (x87) is not, is beside the other arithmetic flags in
# cmake/ModuleFlags.cmake, which takes it for this processor.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
