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
# the editor as it opened, after a click on the plug-in window's title bar
# and on its toolbar, with the plug-in window's keyboard button on, and
# after a click on the editor's background. F1 opens Width's Help box (a
# window of ours more) and Escape closes it. The VST3 face must open it each
# time; the VST2 face with the keyboard button and after the click on the
# editor (Ardour keeps the key for its own shortcuts until then: the
# README's limits), its other answers reported. Then each of our pop-ups
# (the main menu, Width's menu, W Mode's list) is opened and closed with
# Escape, 10 times each (SOLMERION_ARDOUR_POPUP_TRIES), and F1 with no
# click between must open the Help box every time: the pop-up gave the
# keyboard back to the plug-in's window, not to Ardour's main window. The
# value entry (a double click on In's value box) opens under its box, 5 of
# 5 times, the plug-in window moved before each. Last at 200 % (the main
# menu's entry) the Help box opens centred over the editor, within 3
# pixels, and inside the screen. Ardour's log must hold no error. The
# positions clicked are those of Ardour 7.3's default layout on a 1600 x
# 1200 screen.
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
# 3 s (then closed with Escape, its picture kept unless the second
# argument is "quick": the pop-ups' many tries keep none).
f1_opens_help() {
  local label="$1" quick="${2:-}" n
  x point $((ox + 150)) $((oy + 431))
  sleep 0.3
  x key F1
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
  [ "$n" -ge 2 ] || return 1
  if [ "$quick" != quick ]; then
    sleep 0.5
    x shot "$(x list | grep ' ZWindow' | tail -1 | cut -d' ' -f1)" "$work/$label-help.png"
  fi
  x key Escape
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -le 1 ] && break; sleep 0.1; done
  [ "$n" -le 1 ] || fail "$label: Escape left the Help box open"
  return 0
}

# Each pop-up of ours over the editor opened and closed with Escape, then
# F1 over Width's knob with no click between: the Help box opens, every
# time (the pop-up gave the keyboard back to the plug-in's window, not to
# Ardour's main window). The main menu (a right click on the panel's
# background), Width's menu (a right click on its knob) and W Mode's list
# (a click on its box), popup_tries times each.
popup_tries="${SOLMERION_ARDOUR_POPUP_TRIES:-10}"
f1_after_popup() {
  local label="$1" what="$2" px="$3" py="$4" button="$5" try n helped=0
  for try in $(seq 1 "$popup_tries"); do
    # A user's pause after the last box closed: a click within a tenth of
    # a second of a window of ours hiding is passed over (it is taken for
    # the click that closed it).
    sleep 0.3
    x click $((ox + px)) $((oy + py)) 1 "$button"
    for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
    [ "$n" -ge 2 ] || { fail "$label: try $try: $what did not open"; continue; }
    x key Escape
    for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -le 1 ] && break; sleep 0.1; done
    [ "$n" -le 1 ] || { fail "$label: try $try: Escape left $what open"; continue; }
    f1_opens_help "$label-$try" quick && helped=$((helped + 1))
  done
  echo "$label: F1 after $what closed: Help $helped of $popup_tries times"
  [ "$helped" -eq "$popup_tries" ] || fail "$label: F1 after $what closed opened no Help $((popup_tries - helped)) times"
}

# At 200 % (the main menu's "200%", its row 196 pixels down the menu),
# F1 over Width's knob opens the Help box centred over the editor, within
# 3 pixels, and inside the screen; its picture is kept.
help_at_200() {
  local label="$1" n menu place last qx qy qw qh help hx hy hw hh
  sleep 0.3
  # High on the panel's background, so that the menu opens downwards.
  x click $((ox + 560)) $((oy + 120)) 1 3
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
  [ "$n" -ge 2 ] || { fail "$label: the main menu did not open"; return; }
  menu="$(x list | grep ' ZWindow' | grep -v "^$ours " | tail -1 | cut -d' ' -f1)"
  # Its place once it holds still (a menu laid out after it showed may
  # move to stay inside the screen).
  for _ in $(seq 1 20); do
    sleep 0.2
    place="$(x place "$menu")"
    [ -n "$place" ] && [ "$place" = "${last:-}" ] && break
    last="$place"
  done
  read -r qx qy qw qh <<<"$place"
  x shot "$menu" "$work/$label-menu.png"
  # The row under the pointer first (a menu chooses the row it shows as
  # current), then the click.
  x point $((qx + 60)) $((qy + 196))
  sleep 0.3
  x click $((qx + 60)) $((qy + 196))
  for _ in $(seq 1 50); do
    read -r ox oy ow oh <<<"$(x place "$ours")"
    [ "$ow" -eq 1200 ] && break
    sleep 0.1
  done
  if [ "$ow" -ne 1200 ]; then
    x shot "$(x top "$ours" | cut -d' ' -f1)" "$work/$label-plugin-window.png"
    fail "$label: the editor is $ow pixels wide at 200 %, not 1200"
    return
  fi
  sleep 1
  x point $((ox + 300)) $((oy + 862))
  sleep 0.5
  x key F1
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
  [ "$n" -ge 2 ] || { fail "$label: F1 at 200 % showed no Help"; return; }
  sleep 0.5
  help="$(x list | grep ' ZWindow' | grep -v "^$ours " | tail -1 | cut -d' ' -f1)"
  read -r hx hy hw hh <<<"$(x place "$help")"
  x shot "$help" "$work/$label-help.png"
  echo "$label: the Help box $hw x $hh at ($hx, $hy), its centre x $((hx + hw / 2)), the editor's $((ox + ow / 2))"
  [ $((hx + hw / 2 - ox - ow / 2)) -ge -3 ] && [ $((hx + hw / 2 - ox - ow / 2)) -le 3 ] ||
    fail "$label: the Help box is not centred over the editor"
  [ "$hx" -ge 0 ] && [ $((hx + hw)) -le 1600 ] && [ "$hy" -ge 0 ] && [ $((hy + hh)) -le 1200 ] ||
    fail "$label: the Help box is not inside the screen"
  x key Escape
  for _ in $(seq 1 30); do n="$(ours_mapped)"; [ "$n" -le 1 ] && break; sleep 0.1; done
  [ "$n" -le 1 ] || fail "$label: Escape left the Help box open"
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
  await_still "$ours"
  x move "$ours" 700 120
  await_still "$ours"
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
  # A click on the plug-in window's title bar, then on the empty middle of
  # its toolbar (just above the editor), each followed by F1: the VST3
  # face must show Help; the VST2 face's answer is reported (the README's
  # limits).
  local top tx ty tw th where at_x at_y
  top="$(x top "$ours" | cut -d' ' -f1)"
  read -r tx ty tw th <<<"$(x place "$top")"
  for where in "title bar:$((tx + tw / 2)):$((ty - 8))" "toolbar:$((ox + 150)):$((oy - 20))"; do
    IFS=: read -r where at_x at_y <<<"$where"
    x click "$at_x" "$at_y"
    if f1_opens_help "$kind-${where// /-}"; then
      echo "$kind: F1 after a click on the plug-in window's $where: Help"
    elif [ "$kind" = LXVST ]; then
      echo "$kind: F1 after a click on the plug-in window's $where: nothing"
    else
      fail "$kind: F1 after a click on the plug-in window's $where showed no Help"
    fi
  done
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
  f1_after_popup "$kind-main-menu" "the main menu" 560 580 3
  f1_after_popup "$kind-knob-menu" "Width's menu" 150 431 3
  f1_after_popup "$kind-mode-list" "W Mode's list" 150 516 1
  local try_at placed=0
  for try_at in "640 200" "760 90" "700 160" "660 140" "700 120"; do
    x move "$ours" $try_at
    await_still "$ours"
    read -r ox oy ow oh <<<"$(x place "$ours")"
    value_entry_under_box "$kind-value-entry-${try_at// /-}"
  done
  echo "$kind: the value entry opened under its box $placed of 5 times, the window moved before each"
  help_at_200 "$kind-200"
  kill -0 "$ardour_pid" 2>/dev/null || fail "$kind: Ardour ended"
  stop_ardour "$kind"
}

run_chosen_format
