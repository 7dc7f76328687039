# The language, the optimization and the one arithmetic of every module, stated once: the CMake
# builds take them, and so do the builds outside CMake (the Octave package's Makefile and the
# kit's build_modules), as MODULE_COMPILE_FLAGS, and NO_GNU_UNIQUE_FLAG where their compiler
# accepts it. Included once a project has its C++ compiler.
set(MODULE_CXX_STANDARD 20)
# Bonnet's inner loop over a block of points vectorises at -O3 (1.5 to 2.3 times faster than at
# -O2), and the correctly rounded series run faster there too; the values are the same bits.
set(MODULE_OPTIMIZATION -O3)
# No fused multiply-add, so the results are the bits of the written order of operations on every
# platform (the sources also switch contraction off themselves: calls/floating_point.h).
set(FLOATING_POINT_FLAGS -ffp-contract=off)
list(JOIN FLOATING_POINT_FLAGS " " floating_point_words)
set(MODULE_COMPILE_FLAGS "-std=c++${MODULE_CXX_STANDARD} ${MODULE_OPTIMIZATION} ${floating_point_words}")
# SSE2 arithmetic on 32-bit x86 (the 32-bit Windows modules): GCC's i686 default is x87, whose
# 80-bit intermediates would make every result differ from the 64-bit builds'.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  list(APPEND FLOATING_POINT_FLAGS -msse2 -mfpmath=sse)
endif()

# Inline variables (the generated tables among them) as ordinary weak symbols, not GNU unique
# ones, where the compiler accepts the flag (GCC; clang knows no such flag and makes none). The
# reason, as the Makefile and build_modules state it beside their own probe of their compiler:
set(NO_GNU_UNIQUE_FLAG -fno-gnu-unique)
set(NO_GNU_UNIQUE_REASON
    "GCC makes inline variables GNU unique symbols, which keep a module's library loaded after"
    "clear: a module built or installed again in the same session would not be loaded. Ordinary"
    "weak symbols instead, where the compiler accepts ${NO_GNU_UNIQUE_FLAG}.")
# The CMake builds probe their compiler once at configure. In the C library a unique symbol
# would also stay global in the static archive, whose every symbol but its C functions is made
# local. A Windows module has no such symbols (they are ELF's): its builds go without the flag.
set(MODULE_SYMBOL_FLAGS)
if(NOT WIN32)
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(${NO_GNU_UNIQUE_FLAG} CXX_ACCEPTS_NO_GNU_UNIQUE)
  if(CXX_ACCEPTS_NO_GNU_UNIQUE)
    set(MODULE_SYMBOL_FLAGS ${NO_GNU_UNIQUE_FLAG})
  endif()
endif()

# comment_lines(<variable> <prefix> <line>...): the lines as one comment of the language whose
# comments start with <prefix> ("#", "%"), for a template's @<variable>@.
function(comment_lines variable prefix)
  list(JOIN ARGN "\n${prefix} " text)
  set(${variable} "${prefix} ${text}" PARENT_SCOPE)
endfunction()
