#!/bin/sh
# Runs a Windows GUI program under Wine on an X server of its own. The Wine
# prefix is private to the build tree and to these GUI runs (its Wine server
# and desktop must belong to this display), so runs take turns under a lock.
#
# Under CTest the fixture wine_display (cmake/wine-server.sh start --display)
# has started Xvfb, booted the prefix on it and keeps its server running for
# the whole suite: the program runs there. Called by hand, this script starts
# Xvfb on a free display (-displayfd) itself, boots the prefix if need be,
# runs the program with DISPLAY set, then stops the prefix's Wine server and
# Xvfb.
#
# With TW_RUN_SECONDS=N the program is a demo to be watched for N seconds:
# the run succeeds if it is still running then (and is stopped), and fails
# if it ended earlier.
set -eu
build_dir=$(cd "${TW_WINE_BUILD_DIR:-.}" && pwd)
while [ ! -f "$build_dir/CMakeCache.txt" ] && [ "$build_dir" != / ]; do
  build_dir=$(dirname "$build_dir")
done
export WINEPREFIX="$build_dir/wineprefix-display"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

exec 9>"$WINEPREFIX.lock"
flock 9

# The suite's display and server, if the fixture runs them.
shared=""
if [ -f "$WINEPREFIX.display" ] && [ -f "$WINEPREFIX/.booted" ]; then
  read -r shared_display shared_xvfb_pid <"$WINEPREFIX.display" || true
  if [ -n "${shared_xvfb_pid:-}" ] && kill -0 "$shared_xvfb_pid" 2>/dev/null; then
    shared=yes
    export DISPLAY=":$shared_display"
  fi
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -z "$shared" ]; then
    wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "$shared" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 9>&- &
  xvfb_pid=$!
  tries=0
  while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$work/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$work/display")"

  if [ ! -f "$WINEPREFIX/.booted" ]; then
    if ! wineboot -i >"$work/boot.log" 2>&1 9>&-; then
      echo "wineboot failed ($WINEPREFIX):" >&2
      cat "$work/boot.log" >&2
      exit 1
    fi
    wineserver -w
    touch "$WINEPREFIX/.booted"
  fi
fi

if [ -z "${TW_RUN_SECONDS:-}" ]; then
  status=0
  wine "$@" 9>&- || status=$?
  exit "$status"
fi

wine "$@" 9>&- &
program_pid=$!
elapsed=0
while [ "$elapsed" -lt "$TW_RUN_SECONDS" ]; do
  sleep 1
  elapsed=$((elapsed + 1))
  if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    echo "$1 ended after ${elapsed}s with status $status" >&2
    exit 1
  fi
done
echo "$1 ran for ${TW_RUN_SECONDS}s until stopped."
if [ -n "$shared" ]; then
  kill "$program_pid" 2>/dev/null || true
else
  wineserver -k 2>/dev/null || true
fi
wait "$program_pid" 2>/dev/null || true
exit 0
