#!/bin/sh
# Packs the Windows kit into one zip archive:
#   tarnwick-1.0.0-windows/README.txt       VB and C users' notes
#   tarnwick-1.0.0-windows/NOTICES.txt      licences of the code of others in the DLLs
#   tarnwick-1.0.0-windows/windows/         32-bit DLL, import libraries, type library tarnwick.tlb
#   tarnwick-1.0.0-windows/windows64/       64-bit DLL (and import libraries, type library
#                                           tarnwick64.tlb), when built
#   tarnwick-1.0.0-windows/include/tarnwick.h
#   tarnwick-1.0.0-windows/tarnwick.bas     when present
#   tarnwick-1.0.0-windows/tarnwick_arrays.bas  when present
#   tarnwick-1.0.0-windows/glimvane.exe     when built
# Text files get Windows line ends. Each DLL must be of its folder's kind.
# The archive is the same bytes wherever and whenever it is made: entries in
# byte order of their names, each dated SOURCE_DATE_EPOCH in UTC (when unset,
# the last commit's time; outside a git checkout 1980-01-01, the earliest a
# zip records), mode 644 for files and 755 for folders, no extra fields
# (times, uid, gid).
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
[ -f "$bin32/tarnwick.lib" ] || fail "$bin32/tarnwick.lib not built"
[ -f "$bin32/tarnwick.tlb" ] || fail "$bin32/tarnwick.tlb not built"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
kit=$stage/$name
mkdir -p "$kit/windows" "$kit/include"

dll_kind "$bin32/tarnwick.dll" PE32
cp "$bin32/tarnwick.dll" "$bin32/libtarnwick.dll.a" "$bin32/tarnwick.lib" "$bin32/tarnwick.tlb" "$kit/windows/"
if [ -f "$bin64/tarnwick.dll" ]; then
  dll_kind "$bin64/tarnwick.dll" PE32+
  mkdir -p "$kit/windows64"
  cp "$bin64/tarnwick.dll" "$kit/windows64/"
  [ ! -f "$bin64/libtarnwick.dll.a" ] || cp "$bin64/libtarnwick.dll.a" "$kit/windows64/"
  [ ! -f "$bin64/tarnwick.lib" ] || cp "$bin64/tarnwick.lib" "$kit/windows64/"
  [ ! -f "$bin64/tarnwick64.tlb" ] || cp "$bin64/tarnwick64.tlb" "$kit/windows64/"
else
  echo "make-windows-zip: no $bin64/tarnwick.dll: this kit has no windows64\\ and serves 32-bit VB and Office only" >&2
fi
crlf "$top/tarnwick/include/tarnwick.h" "$kit/include/tarnwick.h"
[ ! -f "$top/tarnwick/include/tarnwick.bas" ] || crlf "$top/tarnwick/include/tarnwick.bas" "$kit/tarnwick.bas"
[ ! -f "$top/tarnwick/include/tarnwick_arrays.bas" ] ||
  crlf "$top/tarnwick/include/tarnwick_arrays.bas" "$kit/tarnwick_arrays.bas"
[ ! -f "$bin32/glimvane.exe" ] || cp "$bin32/glimvane.exe" "$kit/"
crlf "$top/tarnwick/resources/README-windows.txt" "$kit/README.txt"
crlf "$top/tarnwick/resources/third-party-notices.txt" "$kit/NOTICES.txt"

epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ] && [ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$top" && pwd -P)" ]; then
  epoch=$(git -C "$top" log -1 --format=%ct)
fi
epoch=${epoch:-315532800}

mkdir -p "$(dirname "$archive")"
rm -f "$archive"
python3 - "$stage" "$name" "$archive" "$epoch" <<'EOF'
import os, sys, time, zipfile
stage, name, archive, epoch = sys.argv[1:]
date = time.gmtime(max(int(epoch), 315532800))[:6]
paths = []
for folder, dirs, files in os.walk(os.path.join(stage, name)):
    relative = os.path.relpath(folder, stage).replace(os.sep, "/")
    paths.append(relative + "/")
    paths += [relative + "/" + f for f in files]
with zipfile.ZipFile(archive, "w") as kit:
    for path in sorted(paths, key=lambda p: p.encode()):
        entry = zipfile.ZipInfo(path, date)
        entry.create_system = 3  # Unix: unzip sets the mode below
        if path.endswith("/"):
            entry.external_attr = 0o40755 << 16 | 0x10  # and the DOS folder flag
            kit.writestr(entry, b"")
        else:
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(stage, path), "rb") as f:
                kit.writestr(entry, f.read(), compresslevel=9)
EOF
