#!/usr/bin/env bash
# The product's editor in a real host on a desktop with a window manager:
# Ardour 7 (Debian's `ardour`) on a private Xvfb running openbox, with its
# "None (Dummy)" backend, once with the VST3 bundle and once with the VST2
# (LXVST) module, side by side, each in a temporary home of its own
# (tools/ardour-setup.sh):
#   tools/ardour-desktop.sh <bundle.vst3> <xwinshot> [<keep-folder>]
# For each format a session holds the plug-in on a track and our editor is
# opened and moved clear of the strips; it must not have taken the keyboard
# focus from Ardour. The pointer rests on Width's knob and F1 is pressed: on
# the editor as it opened, with the plug-in window's keyboard button on,
# and after a click on the editor's background. F1 opens Width's Help box
# (a window of ours more) and Escape closes it. The VST3 face must open it
# each time; the VST2 face with the keyboard button and after the click
# (Ardour keeps the key for its own shortcuts until then: the README's
# limits), its first answer reported. Last the value entry (a double click
# on In's value box) opens under its box, 5 of 5 times, the plug-in window
# moved before each. Ardour's log must hold no error. The positions clicked
# are those of Ardour 7.3's default layout on a 1600 x 1200 screen.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 <bundle.vst3> <xwinshot> [<keep-folder>]" >&2
  exit 2
fi
for tool in ardour ardour7-lua Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "ardour-desktop: $tool is not installed" >&2; exit 2; }
done
if [ -z "${SOLMERION_ARDOUR_DISPLAY:-}" ]; then
  logs="$(mktemp -d "${TMPDIR:-/tmp}/ardour-desktop-logs-XXXXXX")"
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
  [ "$status" -eq 0 ] && echo "ardour-desktop: passed" || echo "ardour-desktop: failed"
  exit "$status"
fi

bundle="$(cd "$1" && pwd)"; shot_tool="$2"; keep="${3:-}"
[ -n "$keep" ] && keep="$keep/$SOLMERION_ARDOUR_FACE"
script_name=ardour-desktop
. "$here/ardour-setup.sh"

ours_mapped() { x list | grep -c ' ZWindow'; }

# The value entry by a double click on In's value box (its centre at
# (73, 385) of the 600 x 600 panel, its bottom at 393): opened under the
# box, centred on it, within 3 pixels; Escape closes it.
value_entry_under_box() {
  local label="$1" n entry ex ey ew eh
  sleep 0.6
  x click $((ox + 73)) $((oy + 385)) 2
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
  [ "$n" -ge 2 ] || { fail "$label: no value entry"; return; }
  sleep 0.5
  entry="$(x list | grep ' ZWindow' | grep -v "^$ours " | tail -1 | cut -d' ' -f1)"
  read -r ex ey ew eh <<<"$(x place "$entry")"
  if [ $((ey - oy - 394)) -ge -3 ] && [ $((ey - oy - 394)) -le 3 ] &&
    [ $((ex + ew / 2 - ox - 73)) -ge -3 ] && [ $((ex + ew / 2 - ox - 73)) -le 3 ]; then
    placed=$((placed + 1))
  else
    fail "$label: the value entry opened at ($ex, $ey), not under the box at ($((ox + 73)), $((oy + 394)))"
    x shot "$entry" "$work/$label-value-entry.png"
  fi
  x key Escape
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -le 1 ] && break; sleep 0.1; done
  [ "$n" -le 1 ] || fail "$label: Escape left the value entry open"
}

# F1 with the pointer on Width's knob: whether the Help box opened within
# 3 s (then closed with Escape, its picture kept).
f1_opens_help() {
  local label="$1" n
  x point $((ox + 150)) $((oy + 431))
  sleep 0.5
  x key F1
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
  [ "$n" -ge 2 ] || return 1
  sleep 0.5
  x shot "$(x list | grep ' ZWindow' | tail -1 | cut -d' ' -f1)" "$work/$label-help.png"
  x key Escape
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -le 1 ] && break; sleep 0.1; done
  [ "$n" -le 1 ] || fail "$label: Escape left the Help box open"
  return 0
}

run_format() {
  local kind="$1"
  echo "== $kind"
  local main mx my mw mh
  start_ardour "$kind" 1 || return
  local entry_x=$((mx + 335)) entry_y=$((my + 207)) ours="" try
  for try in 1 2 3; do
    view_button 73
    sleep 2
    x click "$entry_x" "$entry_y" 2
    ours="$(x find 'ZWindow*' 15)" && break
  done
  [ -n "$ours" ] || { fail "$kind: no editor window of ours"; return; }
  sleep 0.5
  x move "$ours" 700 120
  sleep 1
  read -r ox oy ow oh <<<"$(x place "$ours")"
  x shot "$(x top "$ours" | cut -d' ' -f1)" "$work/$kind-plugin-window.png"
  # Opened, the editor left the keyboard focus where Ardour put it.
  case "$(x focused)" in
    *ZWindow*) fail "$kind: the editor took the keyboard focus as it opened" ;;
  esac
  if f1_opens_help "$kind-first"; then
    echo "$kind: F1 over the editor as it opened: Help"
  elif [ "$kind" = LXVST ]; then
    echo "$kind: F1 over the editor as it opened: nothing (Ardour keeps the key until a click)"
  else
    fail "$kind: F1 over the editor as it opened showed no Help"
  fi
  # Ardour's keyboard button (the right end of the plug-in window's toolbar,
  # just above the editor) on: Ardour passes the keys over its plug-in
  # window on (the VST2 face's key calls); then off again.
  x click $((ox + ow - 23)) $((oy - 20))
  sleep 0.5
  if f1_opens_help "$kind-keyboard-button"; then
    echo "$kind: F1 with Ardour's keyboard button on: Help"
  else
    fail "$kind: F1 with Ardour's keyboard button on showed no Help"
  fi
  x click $((ox + ow - 23)) $((oy - 20))
  sleep 0.5
  # A click on the panel's background (no control there), then F1.
  x click $((ox + 560)) $((oy + 580))
  sleep 0.5
  if f1_opens_help "$kind-after-click"; then
    echo "$kind: F1 after a click on the editor: Help"
  else
    fail "$kind: F1 after a click on the editor showed no Help"
  fi
  local try_at placed=0
  for try_at in "640 200" "760 90" "700 160" "660 140" "700 120"; do
    x move "$ours" $try_at
    sleep 1
    read -r ox oy ow oh <<<"$(x place "$ours")"
    value_entry_under_box "$kind-value-entry-${try_at// /-}"
  done
  echo "$kind: the value entry opened under its box $placed of 5 times, the window moved before each"
  kill -0 "$ardour_pid" 2>/dev/null || fail "$kind: Ardour ended"
  stop_ardour "$kind"
}

run_chosen_format
