#!/bin/sh
# Runs a Windows test program under Wine, with a Wine prefix private to the
# build tree. 32-bit and 64-bit programs alike: Debian's `wine` starts the
# 32-bit loader, which hands a 64-bit program on to wine64, and a prefix
# created while wine64 is installed (a 64-bit prefix with syswow64) runs both
# kinds.
#
# Under CTest the fixture wine_server (cmake/wine-server.sh) has booted the
# prefix and keeps one Wine server running for the whole suite. Called by
# hand, the first run boots the prefix itself, under the lock.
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
if [ ! -f "$WINEPREFIX/.booted" ]; then
  mkdir -p "$WINEPREFIX"
  flock "$build_dir/wineprefix.lock" sh -c '
    [ -f "$WINEPREFIX/.booted" ] && exit 0
    if ! wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1; then
      echo "run-under-wine.sh: wineboot failed ($WINEPREFIX):" >&2
      cat "$WINEPREFIX.log" >&2
      exit 1
    fi
    wineserver -w
    touch "$WINEPREFIX/.booted"'
fi
exec wine "$@"
