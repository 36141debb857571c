#!/usr/bin/env bash
# The product's editor in a real host: Ardour 7 (Debian's `ardour`) on a
# private Xvfb running openbox (a user's desktop has a window manager)
# with its "None (Dummy)" backend, once with the VST3 bundle and
# once with the VST2 (LXVST) module, in a temporary home (Ardour's settings,
# plug-in caches and our own files; nothing of the user's is read or written):
#   tools/ardour-editor.sh <bundle.vst3> <xwinshot> <golden.png> [<keep-folder>]
# For each format: ardour7-lua makes a session with the plug-in on a track
# (tools/ardour-session.lua); Ardour opens it, the script shows the mixer and
# double-clicks the plug-in in the strip (XTest, as a user does), finds our
# window under Ardour's by its class, captures it and compares it with the
# editor's golden (software drawing, within 2 per channel), drags Width 100
# pixels up, closes and reopens the editor 10 times, saves the session and
# finds Width's new value in it; then opens the main menu with a right click
# on the editor's background and closes it with Escape, and again with a
# click outside (Ardour's main window must repaint after each: the mixer
# hidden and shown changes its picture). Then "Edit with generic
# controls..." from the entry's menu and back to our editor ("Edit..."): the
# panel again; and the second track's editor beside the first: both our
# windows at once, each the panel. Ardour must keep running with no X error.
# The pictures and Ardour's logs stay in <keep-folder> when given.
# The positions clicked are those of Ardour 7.3's default layout on a
# 1600 x 1200 screen.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 3 ]; then
  echo "usage: $0 <bundle.vst3> <xwinshot> <golden.png> [<keep-folder>]" >&2
  exit 2
fi
. "$here/missing-package.sh"
need_programs ardour-editor ardour:ardour ardour7-lua:ardour Xvfb:xvfb || exit $?
# Never the user's screen: a server of our own with a window manager,
# large enough for Ardour's window and the editor beside it.
if [ -z "${SOLMERION_ARDOUR_DISPLAY:-}" ]; then
  exec "$here/xvfb-test.sh" --openbox -screen 0 1600x1200x24 -- env SOLMERION_ARDOUR_DISPLAY=1 "$0" "$@"
fi

bundle="$(cd "$1" && pwd)"; shot_tool="$2"; golden="$3"; keep="${4:-}"
script_name=ardour-editor
# The temporary home, Ardour's settings and plug-in caches, x and fail.
. "$here/ardour-setup.sh"

# The plug-in's first parameter (Width) as a saved session holds it: the
# value of the controllable Ardour keeps for it in the plug-in's processor
# (the highest of the tracks': only the first track's was dragged).
width_in_session() {
  sed -n '/type="'"$1"'"/,/<\/Processor>/p' "$2" | grep -o '<Controllable [^>]*parameter="0"' |
    sed 's/.* value="\([^"]*\)".*/\1/' | sort -g | tail -1
}

# Our windows mapped now (the editor, and a menu while one is open).
ours_mapped() { x list | grep -c ' ZWindow' ; }

# The main menu: a right click on the editor's background shows a window
# of ours more; Escape (or a click outside it) takes it away; Ardour's main
# window then still repaints (its picture changes as the mixer is hidden and
# shown again from its toolbar button).
main_menu() {
  local kind="$1" ours="$2" ox="$3" oy="$4" main="$5" mx="$6" my="$7" mw="$8" how="$9"
  local before n
  before="$(ours_mapped)"
  x click $((ox + 560)) $((oy + 580)) 1 3
  for _ in $(seq 1 50); do n="$(ours_mapped)"; [ "$n" -gt "$before" ] && break; sleep 0.2; done
  if [ "$n" -le "$before" ]; then fail "$kind: a right click showed no main menu"; return; fi
  sleep 0.5
  x shot "$(x list | grep ' ZWindow' | tail -1 | cut -d' ' -f1)" "$work/$kind-main-menu.png"
  if [ "$how" = Escape ]; then x key Escape; else x click $((mx + 800)) $((my + 600)); fi
  for _ in $(seq 1 50); do n="$(ours_mapped)"; [ "$n" -le "$before" ] && break; sleep 0.2; done
  [ "$n" -le "$before" ] || fail "$kind: the main menu stayed open after $how"
  kill -0 "$ardour_pid" 2>/dev/null || { fail "$kind: Ardour ended with the main menu"; return; }
  x place "$ours" >/dev/null || fail "$kind: the editor went with the main menu ($how)"
  x shot "$main" "$work/$kind-main-$how-a.png"
  view_button 73
  sleep 2
  x shot "$main" "$work/$kind-main-$how-b.png"
  x compare "$work/$kind-main-$how-a.png" "$work/$kind-main-$how-b.png" 2 >/dev/null &&
    fail "$kind: Ardour's main window did not repaint after the main menu ($how)"
  view_button 73
  sleep 2
  echo "main menu: shown, closed with $how, Ardour repaints"
}

run_format() {
  local kind="$1" xmltype="$2"
  local session="$work/$kind"
  echo "== $kind"
  local main mx my mw mh
  start_ardour "$kind" 2 || return
  # The mixer (its button at the toolbar's right end), then the plug-in's
  # entry at the top of the first strip's processor box. A window that is
  # still settling on a loaded machine may miss the clicks: three tries.
  local entry_x=$((mx + 335)) entry_y=$((my + 207))
  # Measured, not judged: Ardour's resident memory before the editor opens
  # and with it open (software drawing, as the "GPU.xml" here asks).
  local rss_before
  rss_before="$(awk '/VmRSS/ {print $2}' "/proc/$ardour_pid/status" 2>/dev/null)"
  local ours="" try
  for try in 1 2 3; do
    view_button 73
    sleep 2
    x click "$entry_x" "$entry_y" 2
    ours="$(x find 'ZWindow*' 15)" && break
  done
  [ -n "$ours" ] || { x shot "$main" "$work/$kind-mixer.png"; fail "$kind: no editor window of ours"; return; }
  sleep 1
  x shot "$ours" "$work/$kind-editor.png"
  # Ardour's plug-in window sometimes gives its plug-in area a few rows
  # more than the editor asked for (600 x 606 seen with the LXVST module
  # under openbox), and the embedded window takes that size: what the
  # editor drew in its own 600 x 600 is compared, the host's extra rows not.
  local ox oy ow oh top
  read -r ox oy ow oh <<<"$(x place "$ours")"
  local shown="$work/$kind-editor.png"
  if [ "$ow" = 600 ] && [ "${oh:-0}" -gt 600 ] && [ "$oh" -le 610 ]; then
    echo "Ardour laid our window out at $ow x $oh: its top 600 rows are compared"
    shown="$work/$kind-editor-600.png"
    python3 "$here/png-top-left.py" "$work/$kind-editor.png" "$shown" 600 600 || fail "$kind: the picture could not be cut"
  fi
  echo "Ardour's resident memory: $((${rss_before:-0} / 1024)) MB before the editor, $(($(awk '/VmRSS/ {print $2}' \
    "/proc/$ardour_pid/status" 2>/dev/null || echo 0) / 1024)) MB with it open"
  # The input and output meters show the live level (Ardour processes
  # silence; the golden's host processed nothing), so they are left out.
  local compared
  compared="$(x compare "$shown" "$golden" 2 "$work/$kind-editor-marks.png" 66,84,18,210 516,84,18,210)" ||
    fail "$kind: the editor differs from the golden"
  echo "editor against the golden: $compared"
  # Width's knob: centre (150, 431) of the 600 x 600 panel.
  top="$(x top "$ours")"
  echo "our window: ${ow} x ${oh} at ($ox, $oy), in Ardour's $top"
  case "$top" in *" ardour"*) ;; *) fail "$kind: our window is not inside Ardour's" ;; esac
  [ "$ow" = 600 ] && [ "${oh:-0}" -ge 600 ] && [ "$oh" -le 610 ] || fail "$kind: the editor is not 600 x 600"
  x drag $((ox + 150)) $((oy + 431)) 0 -100 20
  sleep 1
  x shot "$ours" "$work/$kind-editor-dragged.png"
  # Close (as the title bar's button does) and reopen from the strip.
  local cycle opened=0
  for cycle in $(seq 1 10); do
    x close "$(x find 'ZWindow*')"
    x gone 'ZWindow*' 10 || { fail "$kind: cycle $cycle: the editor did not close"; break; }
    kill -0 "$ardour_pid" 2>/dev/null || break
    # Ardour's main window takes the focus back first; a double-click
    # landing in that moment is not one, so it is given twice at most.
    sleep 0.5
    x click "$entry_x" "$entry_y" 2
    if ! x find 'ZWindow*' 5 >/dev/null; then
      x click "$entry_x" "$entry_y" 2
      x find 'ZWindow*' 10 >/dev/null || { fail "$kind: cycle $cycle: the editor did not open"; break; }
    fi
    opened=$cycle
    sleep 0.3
  done
  echo "closed and reopened: $opened times"
  x shot "$(x find 'ZWindow*')" "$work/$kind-editor-reopened.png"
  # Our editor's window moved off the strips, then the entry's menu (right button): its third item is "Edit with
  # generic controls...", its second "Edit...", below and right of the
  # pointer.
  x move "$(x find 'ZWindow*')" 950 0
  sleep 0.5
  x click "$entry_x" "$entry_y" 1 3
  sleep 1.5
  x click $((entry_x + 80)) $((entry_y + 44))
  x gone 'ZWindow*' 10 || fail "$kind: the generic controls left our window"
  local generic
  if generic="$(x find ardour_plugin_editor 10)"; then
    sleep 1
    x close "$generic"
    x gone ardour_plugin_editor 10
  else
    fail "$kind: no generic controls"
  fi
  sleep 0.5
  x click "$entry_x" "$entry_y" 1 3
  sleep 1.5
  x click $((entry_x + 80)) $((entry_y + 26))
  local first=""
  if first="$(x find 'ZWindow*' 15)"; then
    x move "$first" 950 0
    sleep 1
    x shot "$first" "$work/$kind-editor-after-generic.png"
    # Width stays where the drag left it: the picture before the generic
    # controls is the reference.
    compared="$(x compare "$work/$kind-editor-after-generic.png" "$work/$kind-editor-reopened.png" 2 \
      "$work/$kind-editor-after-generic-marks.png" 66,84,18,210 516,84,18,210)" ||
      fail "$kind: after the generic controls the editor differs from before"
    echo "after the generic controls and back, against the editor before: $compared"
  else
    fail "$kind: our editor did not come back after the generic controls"
  fi
  # The second track's strip lies 110 pixels right of the first: its
  # editor opens while the first stays, placed below the strips' entries.
  x click $((entry_x + 110)) "$entry_y" 2
  local second="" w n=0
  for _ in $(seq 1 50); do
    second="$(x list | awk -v first="$first" '$2 ~ /^ZWindow/ && $1 != first {print $1; exit}')"
    [ -n "$second" ] && break
    sleep 0.2
  done
  if [ -n "$second" ] && [ -n "$first" ]; then
    # Its bottom inside the screen below the window manager's title bar.
    x move "$second" 300 540
    sleep 1
    # On a loaded machine the host may still be laying out the second
    # plug-in window (its toolbar above ours): its picture is taken once
    # our window has the editor's size.
    for _ in $(seq 1 50); do
      x place "$second" | awk '{exit !($3 == 600 && $4 == 600)}' && break
      sleep 0.2
    done
    # The first track's Width was dragged: its reference is its own
    # picture before; the second's is the golden.
    local reference
    for w in "$first" "$second"; do
      n=$((n + 1))
      reference="$golden"
      [ "$n" = 1 ] && reference="$work/$kind-editor-reopened.png"
      x shot "$w" "$work/$kind-editor-both-$n.png"
      compared="$(x compare "$work/$kind-editor-both-$n.png" "$reference" 2 "$work/$kind-editor-both-$n-marks.png" \
        66,84,18,210 516,84,18,210)" || fail "$kind: editor $n of two open is not the panel"
      echo "editor $n of two open, against its reference: $compared"
    done
  else
    fail "$kind: the second track's editor did not open beside the first"
  fi
  # One editor again, placed clear of Ardour's toolbar (the main menu's
  # steps below click it) and of the point clicked outside the menu.
  [ -n "$second" ] && x close "$second"
  sleep 1
  [ -n "$first" ] && x move "$first" 900 560
  sleep 1
  # Save from the mixer's empty space (its keys go to Ardour's main window).
  x click $((mx + 800)) $((my + 400))
  x key s Control_L
  sleep 3
  kill -0 "$ardour_pid" 2>/dev/null || fail "$kind: Ardour ended (see $kind-ardour.log)"
  if grep -i -E 'X Window System error|BadWindow|BadDrawable|BadMatch|BadAccess' "$work/$kind-ardour.log"; then
    fail "$kind: X errors in Ardour's log"
  fi
  local width
  width="$(width_in_session "$xmltype" "$session/$kind.ardour")"
  echo "Width in the saved session: ${width:-none} (0.5 before the drag)"
  awk -v w="${width:-0}" 'BEGIN { exit !(w > 0.55) }' || fail "$kind: the drag left no higher Width in the session"
  ours="$(x find 'ZWindow*')"
  read -r ox oy ow oh <<<"$(x place "$ours")"
  main_menu "$kind" "$ours" "$ox" "$oy" "$main" "$mx" "$my" "$mw" Escape
  main_menu "$kind" "$ours" "$ox" "$oy" "$main" "$mx" "$my" "$mw" outside
  if grep -i -E 'X Window System error|BadWindow|BadDrawable|BadMatch|BadAccess' "$work/$kind-ardour.log"; then
    fail "$kind: X errors in Ardour's log after the main menu"
  fi
  x key q Control_L
  for _ in $(seq 1 100); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$ardour_pid" 2>/dev/null
  wait "$ardour_pid" 2>/dev/null
  ardour_pid=""
}

run_format VST3 vst3
run_format LXVST lxvst
if [ "$failures" -ne 0 ]; then
  echo "ardour-editor: $failures failures"
  exit 1
fi
echo "ardour-editor: passed"
