#!/usr/bin/env bash
# Runs one test program with a home of its own, new and empty, removed when
# it ends: what the user's own use of the product left in the home (window
# states, settings, caches) never reaches a test, and nothing a test writes
# there reaches the user or the next program:
#   tools/own-home.sh program [arguments...]
# The folder lies in the temporary folder and every account may pass
# through it (the programs that run a host as another account give that
# host case folders of its own below their own folders). The program's
# status is returned.
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "own-home: no program given (tools/own-home.sh program [arguments...])" >&2
  exit 2
fi
home="$(mktemp -d "${TMPDIR:-/tmp}/solmerion-home.XXXXXX")" || exit 1
chmod 0755 "$home"
cleanup() {
  chmod -R u+rwx "$home" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$@"
