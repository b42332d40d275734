#!/bin/sh
# Runs a Windows test program under Wine, with a Wine prefix private to the
# build tree (created once, under a lock, so parallel tests do not race).
# 32-bit and 64-bit programs alike: Debian's `wine` starts the 32-bit loader,
# which hands a 64-bit program on to wine64, and a prefix created while wine64
# is installed (a 64-bit prefix with syswow64) runs both kinds.
set -eu
# The build tree: the nearest directory with a CMakeCache.txt above the
# working directory (CTest runs tests inside the tree), else above the program.
build_tree_above() {
  dir=$1
  while [ ! -f "$dir/CMakeCache.txt" ] && [ "$dir" != / ]; do
    dir=$(dirname "$dir")
  done
  echo "$dir"
}
build_dir=${TW_WINE_BUILD_DIR:-$(build_tree_above "$(pwd)")}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  build_dir=$(build_tree_above "$(cd "$(dirname "$1")" && pwd)")
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "run-under-wine.sh: no build tree above $(pwd) or $1" >&2
  exit 2
fi
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  flock "$build_dir/wineprefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }'
fi
exec wine "$@"
