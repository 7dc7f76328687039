#!/usr/bin/env bash
# Installs the C library from the build into a scratch prefix and uses it as its users do:
# - the files are where the README says, the documents and the C example among them;
# - the shared library is named, and programs load it, by its ABI version alone
#   (liblegendremodes.so.MAJOR), from the installed tree;
# - pkg-config, the CMake package, the header's macros and lm_version() state the build's version;
# - the header compiles as C89 and as C++98 (and C99 and C++20 in the consumers);
# - the consumer program (consumer.c), built as C99 through pkg-config (with the shared library,
#   and with the static one from pkg-config --static), as C99 in a CMake project of C alone with
#   the static library, and as C++ through find_package, prints the same, and GNU Octave's
#   modules give the same bits; the static library's C programs need no C++ runtime;
# - the installed example builds and runs;
# - given gfortran, the installed Fortran module builds as Fortran 2003 with a Fortran consumer
#   (consumer.f90), whose calls the Octave modules check too; optimized (-O2), so that the
#   compiler takes the module's interfaces at their word; and alone as Fortran 2018.
# Usage: check_installed.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR OCTAVE_CLI OCTAVE_MODULE_DIR VERSION
#        [GFORTRAN]
set -euo pipefail
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
build=$1 source=$2 scratch=$3 octave=$4 modules=$5 version=$6 gfortran=${7:-}
here=$source/tests/library
major=${version%%.*}
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --component library --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name legendremodes.pc)")
libdir=$(realpath "$(pkg-config --variable=libdir legendremodes)")
includedir=$(realpath "$(pkg-config --variable=includedir legendremodes)")
docdir=$prefix/share/doc/legendremodes
for file in "$includedir/legendremodes.h" "$includedir/legendremodes.f90" "$libdir/liblegendremodes.a" \
  "$libdir/cmake/legendremodes/legendremodes-config.cmake" "$docdir/LICENSE" "$docdir/NEWS" \
  "$docdir/example.c"; do
  [ -f "$file" ] || fail "the install holds no $file"
done
cmp -s "$source/LICENSE" "$docdir/LICENSE" && cmp -s "$source/NEWS" "$docdir/NEWS" ||
  fail "the installed LICENSE or NEWS is not the sources'"

# The ABI's name: the library's SONAME, and the link name and the file behind it.
soname=liblegendremodes.so.$major
[ "$(readelf -d "$libdir/liblegendremodes.so" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')" = "$soname" ] ||
  fail "liblegendremodes.so is not named $soname: $(readelf -d "$libdir/liblegendremodes.so" | grep -i soname)"
[ "$(readlink "$libdir/$soname")" = "liblegendremodes.so.$version" ] && [ -f "$libdir/liblegendremodes.so.$version" ] ||
  fail "$soname is not a link to liblegendremodes.so.$version: $(ls -l "$libdir")"

[ "$(pkg-config --modversion legendremodes)" = "$version" ] ||
  fail "pkg-config says version $(pkg-config --modversion legendremodes), the build $version"

# shellcheck disable=SC2046 # one word a flag
cc -std=c99 -Wall -Wextra -Werror -pedantic "$here/consumer.c" $(pkg-config --cflags --libs legendremodes) \
  -Wl,-rpath,"$libdir" -o "$scratch/c_consumer"
# The static archive through pkg-config --static (-l:<file> makes the linker take the archive
# over the shared library beside it): Libs.private is all a C program needs besides. Every
# library named is recorded as needed (--no-as-needed), so that one named in vain shows below.
# shellcheck disable=SC2046 # one word a flag
cc -std=c99 -Wall -Wextra -Werror -pedantic "$here/consumer.c" $(pkg-config --cflags legendremodes) -Wl,--no-as-needed \
  $(pkg-config --static --libs legendremodes | sed 's/-llegendremodes\b/-l:liblegendremodes.a/') \
  -o "$scratch/c_pkgconfig_static" >"$scratch/c_pkgconfig_static.log" 2>&1 ||
  { tail -n 20 "$scratch/c_pkgconfig_static.log"; fail "pkg-config --static does not link the static library from C"; }
cmake -S "$here/consumers/cxx" -B "$scratch/cxx" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/cxx" >/dev/null
cmake -S "$here/consumers/c_static" -B "$scratch/c_static" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/c_static" >"$scratch/c_static.log" 2>&1 ||
  { tail -n 20 "$scratch/c_static.log"; fail "a C project does not link the static library"; }
for program in "$scratch/c_consumer" "$scratch/cxx/consumer" "$scratch/c_static/consumer" \
  "$scratch/c_pkgconfig_static"; do
  [ "$("$program" --version)" = "$version" ] || fail "$program is not of version $version"
done
"$scratch/c_consumer" >"$scratch/c.txt"
"$scratch/cxx/consumer" >"$scratch/cxx.txt"
"$scratch/c_static/consumer" >"$scratch/c_static.txt"
cmp "$scratch/c.txt" "$scratch/cxx.txt" || fail "the C and C++ consumers differ"
cmp "$scratch/c.txt" "$scratch/c_static.txt" || fail "the consumers of the shared and the static library differ"
"$scratch/c_pkgconfig_static" | cmp - "$scratch/c.txt" ||
  fail "the consumer of the static library through pkg-config differs"
for program in "$scratch/c_consumer" "$scratch/cxx/consumer"; do
  needed=$(readelf -d "$program" | sed -n 's/.*Shared library: \[\(liblegendremodes[^]]*\)\].*/\1/p')
  [ "$needed" = "$soname" ] || fail "$program needs ${needed:-no liblegendremodes}, not $soname"
  [ "$(ldd "$program" | awk -v name="$soname" '$1 == name { print $3 }')" = "$libdir/$soname" ] ||
    fail "$program does not run with the installed library: $(ldd "$program")"
done
# The static library's C consumers need neither the shared library nor the C++ runtime.
for program in "$scratch/c_static/consumer" "$scratch/c_pkgconfig_static"; do
  ! readelf -d "$program" | grep -Eq 'Shared library: \[(liblegendremodes|libstdc\+\+)' ||
    fail "$program, a C program of the static library, needs: $(readelf -d "$program" | grep NEEDED)"
done
echo "C, C++ and static C consumers built against $prefix: $(wc -l <"$scratch/c.txt") calls, the same bits"

# The header alone in the oldest languages it states.
printf '#include <legendremodes.h>\nint main(void) { return lm_version()[0] == 0; }\n' >"$scratch/oldest.c"
cc -std=c89 -Wall -Wextra -Werror -pedantic -I"$includedir" -c "$scratch/oldest.c" -o "$scratch/c89.o" ||
  fail "the header does not compile as C89"
c++ -std=c++98 -Wall -Wextra -Werror -pedantic -I"$includedir" -x c++ -c "$scratch/oldest.c" -o "$scratch/cxx98.o" ||
  fail "the header does not compile as C++98"

# shellcheck disable=SC2046 # one word a flag
cc -std=c99 -Wall -Wextra -Werror -pedantic "$docdir/example.c" $(pkg-config --cflags --libs legendremodes) \
  -Wl,-rpath,"$libdir" -o "$scratch/example"
"$scratch/example" >"$scratch/example.txt" || fail "the installed example fails: $(cat "$scratch/example.txt")"

reports=("$scratch/c.txt")
if [ -n "$gfortran" ]; then
  # shellcheck disable=SC2046 # one word a flag
  "$gfortran" -std=f2003 -O2 -Wall -Wextra -Werror -pedantic -J "$scratch" "$includedir/legendremodes.f90" \
    "$here/consumer.f90" $(pkg-config --libs legendremodes) -Wl,-rpath,"$libdir" -o "$scratch/f_consumer" ||
    fail "the Fortran module and its consumer do not build as Fortran 2003"
  "$scratch/f_consumer" >"$scratch/fortran.txt" || fail "the Fortran consumer fails"
  "$gfortran" -std=f2018 -Wall -Wextra -Werror -pedantic -J "$scratch" -c "$includedir/legendremodes.f90" \
    -o "$scratch/legendremodes_f2018.o" || fail "the Fortran module does not build as Fortran 2018"
  echo "the Fortran consumer: $(wc -l <"$scratch/fortran.txt") calls"
  reports+=("$scratch/fortran.txt")
else
  echo "no gfortran: the Fortran module is not tested"
fi
"$octave" --no-history --no-init-file --no-window-system --quiet "$here/check_consumer_bits.m" \
  "$modules" "${reports[@]}"
rm -rf "$scratch"
