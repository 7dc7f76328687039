# The platforms of the other host's modules, each a build of its own (the CMake project
# platforms/<project>), and the one list that their builds, their tests, the zip and its README
# take: for each, the suffix the host loads, the compiler it needs (and its toolchain file in
# platforms/toolchains/; none for this machine's own), the host interface ("" for the 32-bit
# host, _730 for the large array dimensions of every 64-bit one), which host it serves, and the
# bindings whose modules it builds (their folders make them, through add_platform_module).
set(PLATFORMS windows32 windows64 linux64)

set(windows32_PROJECT windows)
set(windows32_SUFFIX .mexw32)
set(windows32_COMPILER i686-w64-mingw32-g++-win32)
set(windows32_TOOLCHAIN mingw-i686.cmake)
set(windows32_INTERFACE "")
set(windows32_BINDINGS mex)
set(windows32_SERVES "MATLAB on 32-bit Windows (releases up to R2015b)")

set(windows64_PROJECT windows)
set(windows64_SUFFIX .mexw64)
set(windows64_COMPILER x86_64-w64-mingw32-g++-win32)
set(windows64_TOOLCHAIN mingw-x86_64.cmake)
set(windows64_INTERFACE _730)
set(windows64_BINDINGS mex)
set(windows64_SERVES "MATLAB on 64-bit Windows (every current release)")

set(linux64_PROJECT linux)
set(linux64_SUFFIX .mexa64)
set(linux64_COMPILER "")
set(linux64_TOOLCHAIN "")
set(linux64_INTERFACE _730)
set(linux64_BINDINGS mex)
set(linux64_SERVES "MATLAB on 64-bit Linux (every current release)")
