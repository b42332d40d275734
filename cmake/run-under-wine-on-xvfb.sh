#!/bin/sh
# Runs a Windows GUI program under Wine on an X server of its own: starts
# Xvfb on a free display (-displayfd), runs the program with DISPLAY set,
# then stops the program's Wine server and Xvfb. The Wine prefix is private
# to the build tree and to these GUI runs (its Wine server and desktop must
# belong to this display), so runs take turns under a lock.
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

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

if [ -z "${TW_RUN_SECONDS:-}" ]; then
  status=0
  wine "$@" || status=$?
  exit "$status"
fi

wine "$@" &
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
wineserver -k 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
exit 0
