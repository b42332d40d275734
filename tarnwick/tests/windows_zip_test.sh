#!/bin/sh
# Builds the Windows archive from this build's DLL and checks it: exactly the
# expected entries (the optional ones when their sources exist), each entry
# equal to its source (text files up to their CR LF line ends), and a 32-bit
# DLL offered as the 64-bit one refused.
# Usage: windows_zip_test.sh <source dir> <32-bit bin dir> <64-bit bin dir> <work dir>
set -eu
top=$1 bin32=$2 bin64=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
zip=$work/kit.zip
name=tarnwick-1.0.0-windows
fail() { echo "FAILED: $*" >&2; exit 1; }

sh "$top/scripts/make-windows-zip.sh" "$zip" "$bin32" "$bin64"

# entry source kind: every file the archive must hold.
{
  echo "README.txt $top/tarnwick/resources/README-windows.txt text"
  echo "include/tarnwick.h $top/tarnwick/include/tarnwick.h binary"
  echo "windows/tarnwick.dll $bin32/tarnwick.dll binary"
  echo "windows/libtarnwick.dll.a $bin32/libtarnwick.dll.a binary"
  [ ! -f "$bin64/tarnwick.dll" ] || echo "windows64/tarnwick.dll $bin64/tarnwick.dll binary"
  [ ! -f "$bin64/tarnwick.dll" ] || [ ! -f "$bin64/libtarnwick.dll.a" ] ||
    echo "windows64/libtarnwick.dll.a $bin64/libtarnwick.dll.a binary"
  [ ! -f "$top/tarnwick/include/tarnwick.bas" ] || echo "tarnwick.bas $top/tarnwick/include/tarnwick.bas text"
  [ ! -f "$bin32/glimvane.exe" ] || echo "glimvane.exe $bin32/glimvane.exe binary"
} >"$work/expected"

awk -v n="$name" '{print n "/" $1}' "$work/expected" | LC_ALL=C sort >"$work/expected-names"
unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/names"
diff -u "$work/expected-names" "$work/names" || fail "archive entries differ from the expected list"

while read -r entry source kind; do
  unzip -p "$zip" "$name/$entry" >"$work/entry"
  if [ "$kind" = text ]; then
    tr -d '\r' <"$source" >"$work/source"
    tr -d '\r' <"$work/entry" | cmp -s - "$work/source" || fail "$entry differs from $source"
    [ "$(grep -c "$(printf '[^\r]$')" "$work/entry" || true)" -eq 0 ] || fail "$entry has lines without CR LF"
  else
    cmp -s "$work/entry" "$source" || fail "$entry differs from $source"
  fi
done <"$work/expected"

# A 32-bit DLL in the 64-bit folder is refused.
if sh "$top/scripts/make-windows-zip.sh" "$work/wrong.zip" "$bin32" "$bin32" 2>"$work/wrong.log"; then
  fail "a 32-bit DLL was packed as the 64-bit one"
fi
grep -q "not a PE32+ DLL" "$work/wrong.log" || { cat "$work/wrong.log"; fail "wrong refusal message"; }
echo "windows_zip_test: $(wc -l <"$work/expected") entries as expected"
