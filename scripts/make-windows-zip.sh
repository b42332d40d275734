#!/bin/sh
# Packs the Windows kit into one zip archive:
#   tarnwick-1.0.0-windows/README.txt       VB and C users' notes
#   tarnwick-1.0.0-windows/windows/         32-bit DLL and import library
#   tarnwick-1.0.0-windows/windows64/       64-bit DLL (and import library), when built
#   tarnwick-1.0.0-windows/include/tarnwick.h
#   tarnwick-1.0.0-windows/tarnwick.bas     when present
#   tarnwick-1.0.0-windows/glimvane.exe     when built
# Text files get Windows line ends. Each DLL must be of its folder's kind.
# Usage: make-windows-zip.sh <archive.zip> [32-bit bin dir] [64-bit bin dir]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
archive=$1
bin32=${2:-$top/build/win32/bin}
bin64=${3:-$top/build/win64/bin}
name=tarnwick-1.0.0-windows

fail() { echo "make-windows-zip: $*" >&2; exit 1; }
dll_kind() {
  case $(file -b "$1") in
    "$2 executable (DLL)"*) ;;
    *) fail "$1 is not a $2 DLL" ;;
  esac
}
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

[ -f "$bin32/tarnwick.dll" ] || fail "$bin32/tarnwick.dll not built"
[ -f "$bin32/libtarnwick.dll.a" ] || fail "$bin32/libtarnwick.dll.a not built"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
kit=$stage/$name
mkdir -p "$kit/windows" "$kit/include"

dll_kind "$bin32/tarnwick.dll" PE32
cp "$bin32/tarnwick.dll" "$bin32/libtarnwick.dll.a" "$kit/windows/"
if [ -f "$bin64/tarnwick.dll" ]; then
  dll_kind "$bin64/tarnwick.dll" PE32+
  mkdir -p "$kit/windows64"
  cp "$bin64/tarnwick.dll" "$kit/windows64/"
  [ ! -f "$bin64/libtarnwick.dll.a" ] || cp "$bin64/libtarnwick.dll.a" "$kit/windows64/"
fi
cp "$top/tarnwick/include/tarnwick.h" "$kit/include/"
[ ! -f "$top/tarnwick/include/tarnwick.bas" ] || crlf "$top/tarnwick/include/tarnwick.bas" "$kit/tarnwick.bas"
[ ! -f "$bin32/glimvane.exe" ] || cp "$bin32/glimvane.exe" "$kit/"
crlf "$top/tarnwick/resources/README-windows.txt" "$kit/README.txt"

mkdir -p "$(dirname "$archive")"
archive=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")
rm -f "$archive"
(cd "$stage" && zip -q -r -X "$archive" "$name")
