#!/bin/sh
# The Wine server a test suite shares: CTest runs `start` before the first
# test that runs Wine and `stop` after the last (the fixtures wine_server and,
# for the window tests' prefix on its own X display, wine_display).
#
#   wine-server.sh start <prefix> [--display]
#   wine-server.sh stop <prefix>
#
# start boots the prefix (creating it if need be) under a server that stays
# up until stop, so no test creates the prefix and none sees a server start
# or end. Everything that outlives this script (the server, the services
# the boot starts, Xvfb) runs detached in a session of its own with its
# standard streams on /dev/null or a log file: a process that held a test's
# output pipe would make CTest wait for it until the timeout. For the same
# reason the boot happens here, so that no test's own Wine program starts
# the services. With --display, Xvfb is started first on a free display and
# the prefix is booted on it; the runner of the window tests reads the display
# from <prefix>.display.
set -eu
action=${1:-}
prefix=${2:-}
if [ -z "$prefix" ] || { [ "$action" != start ] && [ "$action" != stop ]; }; then
  echo "usage: wine-server.sh start <prefix> [--display] | stop <prefix>" >&2
  exit 2
fi
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
log="$prefix.log"        # what Wine and Xvfb say while starting
display_file="$prefix.display" # "<display number> <Xvfb pid>"

# Stops the prefix's server (which ends every Wine process of the prefix)
# and the prefix's Xvfb, and waits until they are gone.
stop_all() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w
  fi
  if [ -f "$display_file" ]; then
    read -r _ xvfb_pid <"$display_file" || true
    rm -f "$display_file"
    if [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; then
      tries=0
      while kill -0 "$xvfb_pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
      done
      kill -9 "$xvfb_pid" 2>/dev/null || true
    fi
  fi
}

fail() {
  echo "wine-server.sh: $1 ($WINEPREFIX):" >&2
  cat "$log" >&2
  stop_all
  exit 1
}

# A hand run of the runners may be booting the same prefix: take turns.
exec 9>"$prefix.lock"
flock 9

if [ "$action" = stop ]; then
  stop_all
  echo "Wine server of $WINEPREFIX stopped."
  exit 0
fi

# A server or Xvfb left by an interrupted run goes first.
stop_all
rm -f "$WINEPREFIX/.booted"
mkdir -p "$WINEPREFIX"
: >"$log"

if [ "${3:-}" = --display ]; then
  : >"$display_file.tmp"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$display_file.tmp" </dev/null >>"$log" 2>&1 9>&- &
  xvfb_pid=$!
  tries=0
  while [ ! -s "$display_file.tmp" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      rm -f "$display_file.tmp"
      fail "Xvfb did not start"
    fi
    sleep 0.1
  done
  display=$(head -n 1 "$display_file.tmp")
  rm -f "$display_file.tmp"
  echo "$display $xvfb_pid" >"$display_file"
  export DISPLAY=":$display"
fi

# -p: persistent, until stop. The server forks itself off once it listens.
setsid -w wineserver -p </dev/null >>"$log" 2>&1 9>&- || fail "the Wine server did not start"
setsid -w wineboot -i </dev/null >>"$log" 2>&1 9>&- || fail "wineboot failed"
touch "$WINEPREFIX/.booted"
echo "Wine server of $WINEPREFIX running${DISPLAY:+ on display $DISPLAY}."
