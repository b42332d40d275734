#!/bin/sh
# The version of the project (CMakeLists.txt, which names libtarnwick.so and
# writes the CMake package and tarnwick.pc) is the one that everything else
# that ships carries: tarnwick.dll's version resource (fixed numbers M,m,p,0
# and strings "M, m, p, 1"), tarnwick.h's first line, the Windows kit's name
# and README.txt, and every file name of a release that the scripts, tests,
# README.md and the pages of docs/ spell out.
# Usage: check_version.sh <source dir> <version M.m.p>
set -eu
top=$1
version=$2
major=${version%%.*}
rest=${version#*.}
minor=${rest%%.*}
patch=${rest#*.}
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

rc=$top/tarnwick/resources/tarnwick.rc
for key in FILEVERSION PRODUCTVERSION; do
  grep -Eq "^ *$key +$major,$minor,$patch,0\$" "$rc" || fail "tarnwick.rc: $key is not $major,$minor,$patch,0"
done
for key in FileVersion ProductVersion; do
  grep -Eq "VALUE \"$key\", +\"$major, $minor, $patch, 1\"" "$rc" ||
    fail "tarnwick.rc: $key is not \"$major, $minor, $patch, 1\""
done
head -n 1 "$top/tarnwick/include/tarnwick.h" | grep -q "version $version\$" ||
  fail "tarnwick.h: the first line does not say version $version"
head -n 1 "$top/tarnwick/resources/README-windows.txt" | grep -q "^tarnwick $version for Windows\$" ||
  fail "README-windows.txt: the first line does not say tarnwick $version"

# Every spelled-out kit name, library file name and pkg-config requirement.
for file in README.md $(cd "$top" && ls docs/*.md) scripts/build-all.sh scripts/make-windows-zip.sh \
            tarnwick/resources/README-windows.txt tarnwick/tests/windows_zip_test.sh \
            tarnwick/tests/install_test.sh tarnwick/tests/consumer/CMakeLists.txt; do
  for name in $(grep -Eo 'tarnwick-[0-9]+\.[0-9]+\.[0-9]+-windows|libtarnwick\.so\.[0-9]+\.[0-9]+\.[0-9]+|tarnwick=[0-9]+\.[0-9]+\.[0-9]+' \
                "$top/$file" | sort -u); do
    case $name in
      tarnwick-$version-windows | libtarnwick.so.$version | tarnwick=$version) ;;
      *) fail "$file names $name, the project is $version" ;;
    esac
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "version $version everywhere"
