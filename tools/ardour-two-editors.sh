#!/usr/bin/env bash
# Two instances' editors in a real host: Ardour 7 (Debian's `ardour`) on a
# private Xvfb running openbox (a user's desktop has a window manager)
# with its "None (Dummy)" backend, once with the VST3 bundle
# and once with the VST2 (LXVST) module, in a temporary home
# (tools/ardour-setup.sh):
#   tools/ardour-two-editors.sh <bundle.vst3> <xwinshot> [<keep-folder>]
# For each format a session holds the plug-in on two tracks. Both editors
# are opened; in the second one's, Ctrl and a click on the copy button opens
# Save settings and a name is typed. Then the first plug-in is removed (its
# strip's context menu > Delete): the second's dialog stays open with the
# name, and its Ok closes it and writes the settings file under the typed
# name into the home (Ardour's working folder). Ardour's log must hold no error. The positions clicked are those
# of Ardour 7.3's default layout on a 1600 x 1200 screen (as in
# tools/ardour-modal.sh).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 <bundle.vst3> <xwinshot> [<keep-folder>]" >&2
  exit 2
fi
for tool in ardour ardour7-lua Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "ardour-two-editors: $tool is not installed" >&2; exit 2; }
done
if [ -z "${SOLMERION_ARDOUR_DISPLAY:-}" ]; then
  logs="$(mktemp -d "${TMPDIR:-/tmp}/ardour-two-editors-logs-XXXXXX")"
  trap 'rm -rf "$logs"' EXIT
  pids=()
  for face in VST3 LXVST; do
    "$here/xvfb-test.sh" --openbox -screen 0 1600x1200x24 -- env SOLMERION_ARDOUR_DISPLAY=1 SOLMERION_ARDOUR_FACE="$face" \
      "$0" "$@" >"$logs/$face.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for i in 0 1; do wait "${pids[$i]}" || status=1; done
  cat "$logs/VST3.log" "$logs/LXVST.log"
  [ "$status" -eq 0 ] && echo "ardour-two-editors: passed" || echo "ardour-two-editors: failed"
  exit "$status"
fi

bundle="$(cd "$1" && pwd)"; shot_tool="$2"; keep="${3:-}"
[ -n "$keep" ] && keep="$keep/$SOLMERION_ARDOUR_FACE"
script_name=ardour-two-editors
. "$here/ardour-setup.sh"

typed="keptbyb"
ours_mapped() { x list | grep -c ' ZWindow'; }
ours_ids() { x list | grep ' ZWindow' | cut -d' ' -f1; }

# The editor of the track's strip (0, 1), moved to the place given: its
# window id, else nothing.
open_editor() {
  local track="$1" to_x="$2" to_y="$3" before id try
  before="$(ours_ids)"
  for try in 1 2 3; do
    x click $((entry_x + 110 * track)) "$entry_y" 2
    for _ in $(seq 1 50); do
      id="$(ours_ids | grep -v -x -F "${before:-none}" | head -1)"
      [ -n "$id" ] && break 2
      sleep 0.2
    done
  done
  [ -n "$id" ] || return 1
  await_still "$id"
  x move "$id" "$to_x" "$to_y"
  await_still "$id"
  echo "$id"
}

run_format() {
  local kind="$1" first second dialog sx sy sw sh dx dy dw dh
  echo "== $kind"
  # From the home: a file dialog's relative names land there.
  start_ardour "$kind" 2 "$HOME" || return
  view_button 73
  sleep 2
  entry_x=$((mx + 335)) entry_y=$((my + 207))
  first="$(open_editor 0 980 560)" || { fail "$kind: the first editor did not open"; return; }
  second="$(open_editor 1 700 120)" || { fail "$kind: the second editor did not open"; return; }
  read -r sx sy sw sh <<<"$(x place "$second")"
  # Save settings in the second editor, and a name typed into it.
  # Held until the dialog shows: the click's action has read the keys.
  x keydown Control_L
  x click $((sx + 366)) $((sy + 18))
  await_ours 3
  x keyup Control_L
  [ "$(ours_mapped)" -ge 3 ] || { fail "$kind: Save settings did not open over the second editor"; return; }
  dialog="$(ours_ids | grep -v -x -F -e "$first" -e "$second" | tail -1)"
  read -r dx dy dw dh <<<"$(x place "$dialog")"
  x point $((dx + dw / 2)) $((dy + dh / 2))
  sleep 0.3
  local i
  for ((i = 0; i < ${#typed}; i++)); do x key "${typed:$i:1}"; done
  sleep 0.5
  x shot "$dialog" "$work/$kind-typed.png"
  # The first plug-in removed: its strip's context menu > Delete.
  x click "$entry_x" "$entry_y" 1 3
  sleep 1
  x click $((entry_x + 40)) $((entry_y + 391))
  sleep 2
  if ! x list | grep -q "^$first "; then
    echo "$kind: the first plug-in's editor went with its removal"
  else
    fail "$kind: the first plug-in's editor stayed after its removal"
  fi
  if x list | grep -q "^$dialog "; then
    echo "$kind: the second editor's Save settings stayed open"
  else
    fail "$kind: the second editor's Save settings went with the first plug-in"
    return
  fi
  # Ok: the left one of the two buttons along the dialog's bottom.
  x click $((dx + dw / 4)) $((dy + dh - 18))
  for _ in $(seq 1 40); do x list | grep -q "^$dialog " || break; sleep 0.1; done
  x list | grep -q "^$dialog " && fail "$kind: Save settings stayed open after its Ok"
  local written=""
  for _ in $(seq 1 20); do
    written="$(find "$HOME" -type f -name "$typed*" -size +0 2>/dev/null | head -1)"
    [ -n "$written" ] && break
    sleep 0.1
  done
  if [ -n "$written" ]; then
    echo "$kind: Ok wrote ${written#"$HOME"/}"
  else
    fail "$kind: Ok wrote no file named $typed"
  fi
  kill -0 "$ardour_pid" 2>/dev/null || fail "$kind: Ardour ended"
  stop_ardour "$kind"
}

run_chosen_format
