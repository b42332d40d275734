#!/bin/sh
# Installs a build tree into a fresh prefix, checks the installed files, then
# builds and runs the consumer program against that prefix through the CMake
# package and through pkg-config.
# Usage: install_test.sh <build dir> <consumer source dir> <work dir> <libdir> <C compiler> <generator>
set -eu
build=$1 consumer=$2 work=$3 libdir=$4 cc=$5 generator=$6
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"

fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

lib=$prefix/$libdir
[ -f "$prefix/include/tarnwick.h" ] || fail "include/tarnwick.h not installed"
[ -f "$prefix/share/doc/tarnwick/third-party-notices.txt" ] || fail "share/doc/tarnwick/third-party-notices.txt not installed"
cmp -s "$prefix/include/tarnwick.h" "$consumer/../../include/tarnwick.h" || fail "installed header differs"
[ -f "$lib/libtarnwick.so.1.0.0" ] && [ ! -L "$lib/libtarnwick.so.1.0.0" ] || fail "libtarnwick.so.1.0.0 missing"
[ "$(readlink "$lib/libtarnwick.so.1")" = libtarnwick.so.1.0.0 ] || fail "libtarnwick.so.1 is not a link to libtarnwick.so.1.0.0"
[ "$(readlink "$lib/libtarnwick.so")" = libtarnwick.so.1 ] || fail "libtarnwick.so is not a link to libtarnwick.so.1"
readelf -d "$lib/libtarnwick.so.1.0.0" | grep -q 'SONAME.*\[libtarnwick\.so\.1\]' || fail "SONAME is not libtarnwick.so.1"
for f in tarnwickConfig.cmake tarnwickConfigVersion.cmake tarnwickTargets.cmake; do
  [ -f "$lib/cmake/tarnwick/$f" ] || fail "$libdir/cmake/tarnwick/$f not installed"
done
[ -f "$lib/pkgconfig/tarnwick.pc" ] || fail "$libdir/pkgconfig/tarnwick.pc not installed"
version=$(PKG_CONFIG_PATH=$lib/pkgconfig pkg-config --modversion tarnwick)
[ "$version" = 1.0.0 ] || fail "pkg-config reports version '$version'"

for via in package pkg-config; do
  echo "--- consumer through $via"
  out=$work/consumer-$via
  PKG_CONFIG_PATH=$lib/pkgconfig PKG_CONFIG_LIBDIR=$lib/pkgconfig \
    cmake -S "$consumer" -B "$out" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
          -DCMAKE_PREFIX_PATH="$prefix" -DTARNWICK_VIA="$via" >"$out.log" 2>&1 ||
    { cat "$out.log"; fail "configuring the consumer through $via"; }
  cmake --build "$out" >>"$out.log" 2>&1 || { cat "$out.log"; fail "building the consumer through $via"; }
  readelf -d "$out/consumer" | grep -q 'NEEDED.*\[libtarnwick\.so\.1\]' ||
    fail "consumer through $via does not need libtarnwick.so.1"
  # The program must load the installed library, not the build tree's.
  ldd "$out/consumer" | grep -q "libtarnwick\.so\.1 => $lib/libtarnwick\.so\.1 " ||
    { ldd "$out/consumer"; fail "consumer through $via does not load $lib/libtarnwick.so.1"; }
  "$out/consumer" || fail "consumer through $via"
done
echo "install_test: installed tree usable through the CMake package and pkg-config"
