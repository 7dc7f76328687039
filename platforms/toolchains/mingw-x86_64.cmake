# Cross build of the 64-bit Windows modules with MinGW-w64 (Debian's g++-mingw-w64-x86-64), for
# the 64-bit host's large array dimensions interface 7.3.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
