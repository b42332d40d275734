#!/bin/sh
# The comparison of check-reproducible.sh on two small dist/ trees: the same
# tree twice passes; each fault below, made in one tree or both, fails it
# with its own message (and a file that differs is kept, both versions).
# Usage: check-reproducible-test.sh [work dir]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
rm -rf "$work"
mkdir -p "$work"
failures=0
check=$top/scripts/check-reproducible.sh

# make_tree <dir>: a dist/ of a few files, a link, an archive and SHA256SUMS.
make_tree() {
  mkdir -p "$1/include" "$1/linux"
  printf 'int f(void);\n' >"$1/include/f.h"
  printf '\177ELF library bytes\n' >"$1/linux/libf.so.1.0.0"
  ln -s libf.so.1.0.0 "$1/linux/libf.so.1"
  printf 'PK archive bytes\n' >"$1/kit.zip"
  (cd "$1" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
}

# case <name> <expected: pass, or a part of the failure message> <fault...>:
# makes two trees, runs the fault (a shell command in $one, $two), compares.
case_() {
  name=$1 want=$2
  shift 2
  one=$work/$name/one two=$work/$name/two
  make_tree "$one"
  make_tree "$two"
  (cd "$work/$name" && one=$one two=$two sh -c "$*")
  status=0
  sh "$check" --compare "$one" "$two" "$work/$name/kept" >"$work/$name/log" 2>&1 || status=$?
  if [ "$want" = pass ]; then
    [ "$status" -eq 0 ] || { echo "FAILED: $name: the comparison failed"; cat "$work/$name/log"; failures=$((failures + 1)); }
  elif [ "$status" -eq 0 ]; then
    echo "FAILED: $name: the comparison passed"; failures=$((failures + 1))
  elif ! grep -q -F -- "$want" "$work/$name/log"; then
    echo "FAILED: $name: no \"$want\" in"; cat "$work/$name/log"; failures=$((failures + 1))
  fi
}

case_ identical pass true
# One byte of the same length changed, in a file and in the archive.
case_ one_byte "dist/linux/libf.so.1.0.0 differs" \
  'printf "\177ELF library bytez\n" >"$two/linux/libf.so.1.0.0"'
case_ archive_byte "dist/kit.zip differs" 'printf "PK archive bytez\n" >"$two/kit.zip"'
case_ file_only_in_one "made different files" 'printf x >"$two/include/g.h"'
case_ link_elsewhere "a link to different files" 'ln -sf libf.so.1.0.0x "$two/linux/libf.so.1"'
# Both trees alike, but their checksums wrong or short of a file.
case_ sums_wrong "SHA256SUMS does not verify" \
  'for t in "$one" "$two"; do printf "int g(void);\n" >"$t/include/f.h"; done'
case_ sums_short "does not list every file" \
  'for t in "$one" "$two"; do printf "x\n" >"$t/include/g.h"; done'

[ -f "$work/one_byte/kept/one/linux/libf.so.1.0.0" ] && [ -f "$work/one_byte/kept/two/linux/libf.so.1.0.0" ] ||
  { echo "FAILED: one_byte: the two versions were not kept"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "check-reproducible-test: every fault found, the identical trees passed"
