#!/usr/bin/env bash
# The product's menus and dialogs in a real host: Ardour 7 (Debian's
# `ardour`) on a private Xvfb running openbox, as a user's desktop has a
# window manager, with its "None (Dummy)" backend, once with the
# VST3 bundle and once with the VST2 (LXVST) module, in a temporary home
# (tools/ardour-setup.sh):
#   tools/ardour-modal.sh <bundle.vst3> <xwinshot> [<keep-folder>]
# The two formats run side by side, each on a server and in a home of its
# own. For each format a session holds the plug-in on three tracks. With our
# editor open (moved clear of the strips) and its Save settings dialog
# (Ctrl and a click on the copy button) or its Help box (a click on the
# panel's background, then F1 over Width's knob) open, Ardour switches between its Mixer and Editor views (its
# window repaints: its picture changes each time), and each of these ends
# within 2 s, taking every window of ours with it and leaving Ardour
# running: closing the plug-in's window (as its title bar's button does),
# removing the plug-in (the strip's context menu > Delete), and quitting
# Ardour (Ctrl+Q after a save, Ctrl+S, from the mixer). Both dialogs go
# through the close and the removal on each face; the quit, once a face,
# with the settings dialog on the VST3 face and the Help box on the VST2
# one. Ardour's log must hold no error. The pictures and Ardour's logs stay
# in <keep-folder> when given. The positions clicked are those of Ardour
# 7.3's default layout on a 1600 x 1200 screen.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 <bundle.vst3> <xwinshot> [<keep-folder>]" >&2
  exit 2
fi
. "$here/missing-package.sh"
need_programs ardour-modal ardour:ardour ardour7-lua:ardour Xvfb:xvfb || exit $?
# The two formats side by side, each with a server and a home of its own
# (most of a run waits for Ardour); each one's output printed whole.
if [ -z "${SOLMERION_ARDOUR_DISPLAY:-}" ]; then
  logs="$(mktemp -d "${TMPDIR:-/tmp}/ardour-modal-logs-XXXXXX")"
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
  [ "$status" -eq 0 ] && echo "ardour-modal: passed" || echo "ardour-modal: failed"
  exit "$status"
fi

bundle="$(cd "$1" && pwd)"; shot_tool="$2"; keep="${3:-}"
[ -n "$keep" ] && keep="$keep/$SOLMERION_ARDOUR_FACE"
script_name=ardour-modal
ours=""
. "$here/ardour-setup.sh"

ours_mapped() { x list | grep -c ' ZWindow'; }
now_ms() { date +%s%3N; }
# Until no window of ours is mapped, at most 2 s from the given start; the
# time it took.
gone_within_2s() {
  local start="$1" n
  while [ $(($(now_ms) - start)) -le 2000 ]; do
    n="$(ours_mapped)"
    [ "$n" -eq 0 ] && { echo $(($(now_ms) - start)); return 0; }
    sleep 0.05
  done
  return 1
}

# Ardour's main window repaints: its picture changes as its Editor view
# shows and again as the Mixer comes back.
views_switch() {
  local label="$1"
  x shot "$main" "$work/$label-mixer.png"
  view_button 43
  sleep 1.5
  x shot "$main" "$work/$label-editor-view.png"
  view_button 73
  sleep 1.5
  x shot "$main" "$work/$label-mixer-again.png"
  if x compare "$work/$label-mixer.png" "$work/$label-editor-view.png" 2 >/dev/null ||
    x compare "$work/$label-editor-view.png" "$work/$label-mixer-again.png" 2 >/dev/null; then
    fail "$label: Ardour's window did not repaint as its views switched"
    return
  fi
  echo "$label: Ardour switched to its Editor view and back to the Mixer, repainting"
}

# Our editor for the track's strip (0, 1, 2), moved clear of the strips and
# of the toolbar's view buttons.
open_editor() {
  local track="$1" try
  ours=""
  for try in 1 2 3; do
    x click $((entry_x + 110 * track)) "$entry_y" 2
    ours="$(x find 'ZWindow*' 10)" && break
  done
  [ -n "$ours" ] || return 1
  await_still "$ours"
  x move "$ours" 700 120
  await_still "$ours"
  read -r ox oy ow oh <<<"$(x place "$ours")"
  return 0
}

# The dialog over our editor: a window of ours more.
open_dialog() {
  local dialog="$1" n
  if [ "$dialog" = help ]; then
    # A click on the panel's background first, as a user gives the window
    # the keyboard: under a window manager Ardour's VST2 face keeps the keys
    # over a fresh editor for its own shortcuts until then (README.md).
    x click $((ox + 560)) $((oy + 580))
    sleep 0.3
    x point $((ox + 150)) $((oy + 431))
    sleep 0.3
    x key F1
  else
    # Held until the dialog shows: the click's action has read the keys.
    x keydown Control_L
    x click $((ox + 366)) $((oy + 18))
    await_ours 2
    x keyup Control_L
  fi
  for _ in $(seq 1 40); do n="$(ours_mapped)"; [ "$n" -ge 2 ] && break; sleep 0.1; done
  [ "$n" -ge 2 ]
}

# Ardour still runs and repaints.
still_running() {
  local label="$1"
  kill -0 "$ardour_pid" 2>/dev/null || { fail "$label: Ardour ended"; return 1; }
  views_switch "$label-after"
}

# One teardown with one dialog open on the track's editor.
teardown() {
  local kind="$1" dialog="$2" how="$3" track="$4" label="$1-$2-$3" start took
  open_editor "$track" || { fail "$label: our editor did not open"; return; }
  open_dialog "$dialog" || { fail "$label: the $dialog dialog did not open"; return; }
  x shot "$(x list | grep ' ZWindow' | tail -1 | cut -d' ' -f1)" "$work/$label-dialog.png"
  views_switch "$label"
  [ "$(ours_mapped)" -ge 2 ] || fail "$label: the dialog closed as the views switched"
  case "$how" in
    close)
      start="$(now_ms)"
      x close "$ours"
      ;;
    remove)
      x click $((entry_x + 110 * track)) "$entry_y" 1 3
      sleep 1
      start="$(now_ms)"
      x click $((entry_x + 110 * track + 40)) $((entry_y + 391))
      ;;
  esac
  if took="$(gone_within_2s "$start")"; then
    echo "$label: our windows gone in $took ms, Ardour going on"
  else
    fail "$label: a window of ours stayed over 2 s"
  fi
  still_running "$label"
}

run_format() {
  local kind="$1" quit_dialog="$2"
  echo "== $kind"
  start_ardour "$kind" 3 || return
  # The mixer, then the plug-in's entry at the top of the first strip's
  # processor box; each strip 110 pixels right of the one before.
  view_button 73
  sleep 2
  entry_x=$((mx + 335)) entry_y=$((my + 207))
  teardown "$kind" settings close 0
  teardown "$kind" help close 0
  teardown "$kind" settings remove 0
  teardown "$kind" help remove 1
  # The quit: the session saved first (it changed), then Ctrl+Q.
  local label="$kind-$quit_dialog-quit" start took
  if open_editor 2 && open_dialog "$quit_dialog"; then
    views_switch "$label"
    # The mixer's empty space clicked, left of our editor, and its keys to
    # Ardour's window (as a window manager gives it the focus on a click).
    x click $((mx + 650)) $((my + 400))
    x focus "$main"
    x key s Control_L
    sleep 2
    start="$(now_ms)"
    x key q Control_L
    if took="$(gone_within_2s "$start")"; then
      echo "$label: our windows gone in $took ms"
    else
      fail "$label: a window of ours stayed over 2 s after the quit"
    fi
    for _ in $(seq 1 100); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$ardour_pid" 2>/dev/null; then
      fail "$label: Ardour did not end within 10 s of the quit"
    else
      echo "$label: Ardour ended $(($(now_ms) - start)) ms after the quit"
    fi
  else
    fail "$label: our editor or its dialog did not open"
  fi
  stop_ardour "$kind"
}

run_chosen_format settings help
