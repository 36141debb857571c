#!/usr/bin/env bash
# Runs one test program against an X server of its own, never the user's:
#   tools/xvfb-test.sh [--openbox] [server arguments...] -- program [arguments...]
# Starts Xvfb on a free display (-displayfd), 1280x1024x24, no TCP, no
# reset when its last client goes (a reset refuses the connections that
# race it), plus the server arguments given; exports DISPLAY, the server's
# pid (SOLMERION_XVFB_SERVER) and LP_NUM_THREADS=0 (so Mesa's software
# renderer starts no thread pool); runs the program; ends that
# server by its pid and returns the program's status. A server that does
# not start fails the run, with the reason. The server also goes when this
# script is ended (a test's timeout), never outliving its program.
# With --openbox the program runs under a window manager: Debian's openbox
# with its default settings (its own configuration folders in the run's
# temporary folder), started on the server and managing before the program
# starts (SOLMERION_XVFB_WM=openbox), ended before the server.
set -uo pipefail
window_manager=""
if [ "${1:-}" = "--openbox" ]; then
  window_manager=openbox
  shift
fi
server_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do server_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
if [ $# -eq 0 ]; then
  echo "xvfb-test: no program given (tools/xvfb-test.sh [server arguments...] -- program...)" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "xvfb-test: Xvfb is not installed (tools/install-deps.sh installs xvfb)" >&2
  exit 1
fi
if [ -n "$window_manager" ] && ! command -v openbox >/dev/null 2>&1; then
  echo "xvfb-test: openbox is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-test-XXXXXX")"
server=""
manager=""
stop_server() {
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    manager=""
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
# Until the file test holds (await -s file pid: the file has bytes; -e: it
# is there) or the process that makes it ends, 10 s at most (generous: CI
# runs on two loaded cores, also under the sanitizers); whether it holds.
await() {
  for _ in $(seq 1 1000); do
    [ "$1" "$2" ] && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.01
  done
  [ "$1" "$2" ]
}
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 "${server_args[@]}" 3>"$work/display" 2>"$work/server.log" &
server=$!
if ! await -s "$work/display" "$server"; then
  if kill -0 "$server" 2>/dev/null; then
    echo "xvfb-test: the X server gave no display within 10 s:" >&2
  else
    echo "xvfb-test: the X server did not start:" >&2
  fi
  cat "$work/server.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
export LP_NUM_THREADS=0
export SOLMERION_XVFB_SERVER="$server"
if [ -n "$window_manager" ]; then
  # Its start-up command runs once it manages the screen.
  mkdir -p "$work/wm/config" "$work/wm/cache" "$work/wm/data"
  XDG_CONFIG_HOME="$work/wm/config" XDG_CACHE_HOME="$work/wm/cache" XDG_DATA_HOME="$work/wm/data" \
    openbox --sm-disable --startup "touch '$work/wm-ready'" >"$work/wm.log" 2>&1 &
  manager=$!
  if ! await -e "$work/wm-ready" "$manager"; then
    echo "xvfb-test: openbox did not start managing within 10 s:" >&2
    cat "$work/wm.log" >&2
    exit 1
  fi
  export SOLMERION_XVFB_WM=openbox
fi
"$@"
status=$?
stop_server
exit "$status"
