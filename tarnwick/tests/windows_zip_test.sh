#!/bin/sh
# Builds the Windows archive from this build's DLL and checks it: exactly the
# expected entries (the optional ones when their sources exist), each entry
# equal to its source (text files up to their CR LF line ends), every DLL and
# program without a time stamp or debugging section and with a correct
# checksum, the archive the same bytes when made again in another time zone,
# entries in name order, dated SOURCE_DATE_EPOCH (or the last commit's time),
# with fixed modes and no extra fields, and a 32-bit DLL offered as the
# 64-bit one refused.
# Usage: windows_zip_test.sh <source dir> <32-bit bin dir> <64-bit bin dir> <work dir>
set -eu
top=$1 bin32=$2 bin64=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
zip=$work/kit.zip
name=tarnwick-1.0.0-windows
fail() { echo "FAILED: $*" >&2; exit 1; }

unset SOURCE_DATE_EPOCH
sh "$top/scripts/make-windows-zip.sh" "$zip" "$bin32" "$bin64"

# entry source kind: every file the archive must hold.
{
  echo "README.txt $top/tarnwick/resources/README-windows.txt text"
  echo "NOTICES.txt $top/tarnwick/resources/third-party-notices.txt text"
  echo "include/tarnwick.h $top/tarnwick/include/tarnwick.h text"
  echo "windows/tarnwick.dll $bin32/tarnwick.dll binary"
  echo "windows/libtarnwick.dll.a $bin32/libtarnwick.dll.a binary"
  echo "windows/tarnwick.lib $bin32/tarnwick.lib binary"
  echo "windows/tarnwick.tlb $bin32/tarnwick.tlb binary"
  [ ! -f "$bin64/tarnwick.dll" ] || echo "windows64/tarnwick.dll $bin64/tarnwick.dll binary"
  [ ! -f "$bin64/tarnwick.dll" ] || [ ! -f "$bin64/libtarnwick.dll.a" ] ||
    echo "windows64/libtarnwick.dll.a $bin64/libtarnwick.dll.a binary"
  [ ! -f "$bin64/tarnwick.dll" ] || [ ! -f "$bin64/tarnwick.lib" ] ||
    echo "windows64/tarnwick.lib $bin64/tarnwick.lib binary"
  [ ! -f "$bin64/tarnwick.dll" ] || [ ! -f "$bin64/tarnwick64.tlb" ] ||
    echo "windows64/tarnwick64.tlb $bin64/tarnwick64.tlb binary"
  [ ! -f "$top/tarnwick/include/tarnwick.bas" ] || echo "tarnwick.bas $top/tarnwick/include/tarnwick.bas text"
  [ ! -f "$top/tarnwick/include/tarnwick_arrays.bas" ] ||
    echo "tarnwick_arrays.bas $top/tarnwick/include/tarnwick_arrays.bas text"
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

# The DLLs and the program carry no build time and no debugging section.
pe_files=$(awk '$1 ~ /\.(dll|exe)$/ {print $2}' "$work/expected")
python3 "$top/cmake/check_pe_stamps.py" $pe_files || fail "a PE file carries a build time, a debugging section or a wrong checksum"

# The same bytes made again elsewhere in the world; the entries dated the
# last commit (1980-01-01 outside a git checkout), or SOURCE_DATE_EPOCH.
TZ=Pacific/Kiritimati sh "$top/scripts/make-windows-zip.sh" "$work/again.zip" "$bin32" "$bin64"
cmp "$zip" "$work/again.zip" || fail "the archive made in another time zone differs"
epoch=315532800
[ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" != "$(cd "$top" && pwd -P)" ] ||
  epoch=$(git -C "$top" log -1 --format=%ct)
SOURCE_DATE_EPOCH=1700000000 sh "$top/scripts/make-windows-zip.sh" "$work/dated.zip" "$bin32" "$bin64"
python3 - "$zip" "$epoch" "$work/dated.zip" 1700000000 <<'EOF' || fail "archive entries not in order, dated or plain as expected"
import struct, sys, time, zipfile
ok = True
for path, epoch in zip(sys.argv[1::2], sys.argv[2::2]):
    date = time.gmtime(int(epoch))[:5] + (time.gmtime(int(epoch)).tm_sec // 2 * 2,)
    with zipfile.ZipFile(path) as kit, open(path, "rb") as raw:
        names = [e.filename for e in kit.infolist()]
        if names != sorted(names, key=lambda n: n.encode()):
            print(f"{path}: entries not in name order: {names}"); ok = False
        for e in kit.infolist():
            raw.seek(e.header_offset + 28)
            local_extra = struct.unpack("<H", raw.read(2))[0]
            mode = e.external_attr >> 16
            wanted = 0o40755 if e.filename.endswith("/") else 0o100644
            if e.date_time != date or e.extra or local_extra or e.create_system != 3 or mode != wanted:
                print(f"{path}: {e.filename}: dated {e.date_time} (want {date}), mode {mode:o} (want"
                      f" {wanted:o}), {len(e.extra)} + {local_extra} bytes of extra fields (want 0)"); ok = False
sys.exit(0 if ok else 1)
EOF

# A 32-bit DLL in the 64-bit folder is refused.
if sh "$top/scripts/make-windows-zip.sh" "$work/wrong.zip" "$bin32" "$bin32" 2>"$work/wrong.log"; then
  fail "a 32-bit DLL was packed as the 64-bit one"
fi
grep -q "not a PE32+ DLL" "$work/wrong.log" || { cat "$work/wrong.log"; fail "wrong refusal message"; }
echo "windows_zip_test: $(wc -l <"$work/expected") entries as expected"
