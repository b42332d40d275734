#!/bin/sh
# Checks that the distributable files are reproducible: makes dist/ twice
# (build-all.sh --dist-only: the native, win32 and win64 presets without
# tests, the Windows kit and SHA256SUMS), both at once, from two copies of
# this source tree at different paths, with different file times, in
# different time zones and with clocks 400 days apart (faketime), then
# compares every file of the two dist/ byte for byte. It names the first file
# that differs (the archive and SHA256SUMS, which hold the others, come last),
# keeps both versions in build/reproducible/ and fails; it also fails when
# dist/SHA256SUMS does not verify or a DLL or program carries a time stamp, a
# debugging section or a wrong checksum.
# The copies hold what git tracks and what it would add (untracked files not
# ignored), as they are in the working tree; outside a git checkout,
# everything but build/ and dist/. SOURCE_DATE_EPOCH is unset for the builds,
# so that a time the toolchain writes shows.
# Usage: check-reproducible.sh    (CMAKE_BUILD_PARALLEL_LEVEL: jobs of each
#                                  of the two builds; default half the cores)
#        check-reproducible.sh --compare <dist> <other dist> [kept dir]
#                                 (only the comparison, of two given trees;
#                                  a differing file is kept in kept dir,
#                                  default build/reproducible)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
fail() { echo "check-reproducible: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# compare_trees <dist> <other dist> <kept dir>: the same files and links in
# both, each file the same bytes (the archive and SHA256SUMS, which hold the
# others, last); SHA256SUMS of the first verifies and lists every file, and
# its DLLs and programs carry no time stamp or debugging section and a
# correct checksum. A file that differs is kept, both versions, in kept dir.
compare_trees() {
  a=$1 b=$2 kept=$3
  (cd "$a" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$work/files-one"
  (cd "$b" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$work/files-two"
  diff -u "$work/files-one" "$work/files-two" >&2 || fail "the two builds made different files"
  [ -s "$work/files-one" ] || fail "the builds made no files"

  grep -v -e '\.zip$' -e '^SHA256SUMS$' "$work/files-one" >"$work/order" || true
  grep -e '\.zip$' -e '^SHA256SUMS$' "$work/files-one" >>"$work/order" || true
  while read -r file; do
    if [ -L "$a/$file" ] || [ -L "$b/$file" ]; then
      [ "$(readlink "$a/$file")" = "$(readlink "$b/$file")" ] ||
        fail "dist/$file differs between the two builds (a link to different files)"
    elif ! cmp "$a/$file" "$b/$file" >"$work/cmp" 2>&1; then
      sed 's/^/  /' "$work/cmp" >&2
      case $file in
        *.dll | *.exe) python3 "$top/cmake/check_pe_stamps.py" "$a/$file" "$b/$file" | sed 's/^/  /' >&2 || true ;;
      esac
      rm -rf "$kept" && mkdir -p "$kept/one/$(dirname "$file")" "$kept/two/$(dirname "$file")"
      cp "$a/$file" "$kept/one/$file" && cp "$b/$file" "$kept/two/$file"
      fail "dist/$file differs between the two builds (both kept in $kept/one/ and $kept/two/)"
    fi
  done <"$work/order"

  (cd "$a" && sha256sum -c --quiet --strict SHA256SUMS) || fail "dist/SHA256SUMS does not verify"
  (cd "$a" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort) >"$work/regular"
  awk '{print $2}' "$a/SHA256SUMS" | LC_ALL=C sort | diff -u "$work/regular" - >&2 ||
    fail "dist/SHA256SUMS does not list every file"
  pe_files=$(grep -E '\.(dll|exe)$' "$work/regular" || true)
  if [ -n "$pe_files" ]; then
    (cd "$a" && python3 "$top/cmake/check_pe_stamps.py" $pe_files) >"$work/pe" ||
      { cat "$work/pe" >&2; fail "a DLL or program carries a time stamp, a debugging section or a wrong checksum"; }
  fi
}

if [ "${1:-}" = --compare ]; then
  [ $# -ge 3 ] || fail "usage: check-reproducible.sh --compare <dist> <other dist> [kept dir]"
  compare_trees "$2" "$3" "${4:-build/reproducible}"
  echo "reproducible: $(wc -l <"$work/files-one") files identical in $2 and $3"
  exit 0
fi

sh scripts/install-deps.sh
unset SOURCE_DATE_EPOCH
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$((($(nproc) + 1) / 2))}
export CMAKE_BUILD_PARALLEL_LEVEL
started=$(date +%s)
rm -rf build/reproducible # the files of an earlier failure

one=$work/one/tarnwick
two=$work/second-copy/src/tarnwick

# source_files: the tree as a tar stream.
source_files() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files -z --cached --others --exclude-standard |
      tar --null -T - --ignore-failed-read -cf -
  else
    tar --exclude=./build --exclude=./dist -cf - .
  fi
}
mkdir -p "$one" "$two"
source_files | tar -xf - -C "$one"
# The second copy's files are dated when it is unpacked, on its shifted clock.
source_files | TZ=Asia/Kolkata faketime -f +400d tar -xmf - -C "$two"

(cd "$one" && TZ=UTC sh scripts/build-all.sh --dist-only) >"$work/one.log" 2>&1 &
pid_one=$!
(cd "$two" && TZ=Asia/Kolkata faketime -f +400d sh scripts/build-all.sh --dist-only) >"$work/two.log" 2>&1 &
pid_two=$!
failed=""
wait "$pid_one" || failed="$failed one"
wait "$pid_two" || failed="$failed two"
for copy in $failed; do
  tail -n 30 "$work/$copy.log" | sed "s/^/  $copy: /" >&2
done
[ -z "$failed" ] || fail "the build of copy$failed failed (its last lines above)"

compare_trees "$one/dist" "$two/dist" build/reproducible

echo "reproducible: $(wc -l <"$work/files-one") files of dist/ identical in two builds" \
  "(other paths, file times, time zones, clocks; $(($(date +%s) - started)) s)"
