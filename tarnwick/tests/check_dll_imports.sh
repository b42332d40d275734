#!/bin/sh
# check_dll_imports.sh OBJDUMP DLL FORMAT
# Passes when DLL is a PE file of FORMAT (pei-i386, pei-x86-64) whose import
# table names only system DLLs.
set -eu
objdump=$1 dll=$2 format=$3
dump=$("$objdump" -p "$dll")
found_format=$(printf '%s\n' "$dump" | sed -n 's/.*file format \(.*\)$/\1/p' | head -n 1)
if [ "$found_format" != "$format" ]; then
  echo "$dll: file format $found_format, expected $format"
  exit 1
fi
names=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
if [ -z "$names" ]; then
  echo "$dll: no imports found"
  exit 1
fi
status=0
for name in $names; do
  case $name in
    KERNEL32.DLL | MSVCRT.DLL | USER32.DLL | ADVAPI32.DLL) echo "imports $name" ;;
    *) echo "imports $name, which is not a system DLL"; status=1 ;;
  esac
done
exit $status
