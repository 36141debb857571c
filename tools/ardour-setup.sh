# Sourced by the scripts that run the plug-in in Ardour 7 (ardour-editor.sh,
# ardour-modal.sh, ardour-desktop.sh, ardour-two-editors.sh,
# ardour-export.sh) on their private Xvfb, with bundle (the VST3 bundle's
# folder), shot_tool (xwinshot), keep (a folder for the pictures and logs,
# or empty) and script_name set: a temporary home of its own (Ardour's
# settings, plug-in caches and our own files; nothing of the user's is read
# or written) holding the bundle and the VST2 module, software drawing,
# Ardour as a returning user with the dummy backend, its scanners run over
# both modules; x runs xwinshot, fail counts a failure, and the home goes
# (Ardour ended first) when the script ends. start_ardour, stop_ardour and
# run_chosen_format (below) are the steps the scripts' runs share.
name="$(basename "$bundle" .vst3)"
so="$bundle/Contents/$(uname -m)-linux/$name.so"
[ -f "$so" ] || { echo "$script_name: no module at $so" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/$script_name-XXXXXX")"
ardour_pid=""
finish() {
  if [ -n "$ardour_pid" ]; then kill "$ardour_pid" 2>/dev/null; wait "$ardour_pid" 2>/dev/null; fi
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/*.png "$work"/*.log "$work"/*/*.ardour "$keep"/ 2>/dev/null; fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/data" SOLMERION_SYSTEM_DATA="$work/system"
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$XDG_CONFIG_HOME/ardour7" "$XDG_DATA_HOME/Dravenko" "$SOLMERION_SYSTEM_DATA"
cp -R "$bundle" "$HOME/.vst3/"
cp "$(dirname "$so")"/* "$HOME/.vst/"
# Ardour takes a plug-in cache only when it is newer than the module by a
# whole second: the copies are dated a minute back, as an installed module
# is older than its scan.
find "$HOME/.vst3" "$HOME/.vst" -exec touch -h -d "@$(($(date +%s) - 60))" {} +
# Software drawing: the golden's pixels.
echo '<GPU Enable="0"/>' >"$XDG_DATA_HOME/Dravenko/GPU.xml"
# Ardour as a returning user (no first-run wizard) whose last engine was the
# dummy backend (started without the engine dialog), with our VST2 folder and
# VST2 modules shown beside their VST3 twin.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="conceal-vst2-if-vst3-exists" value="0"/>
    <Option name="plugin-path-lxvst" value="$HOME/.vst"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
# Ardour's own scanners index the modules (its plug-in caches). Ardour takes
# a cache only for a module it has listed as found before: one run of
# the Lua tool lists them first.
printf 'AudioEngine:set_backend ("None (Dummy)", "", "")\nAudioEngine:start (false)\nARDOUR.LuaAPI.list_plugins ()\n' >"$work/list.lua"
ardour7-lua "$work/list.lua" >"$work/list-lua.log" 2>&1
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$HOME/.vst3/$name.vst3" || exit 1
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -q "$HOME/.vst/$name.so" || exit 1

x() { "$shot_tool" "$@"; }
failures=0
fail() { echo "$script_name: FAILED: $*"; failures=$((failures + 1)); }

# The format's session (its tracks each holding the plug-in) made by the
# Lua tool and Ardour started on it, from the folder given (else from
# here); sets main (Ardour's main window) and its place mx my mw mh, the
# caller's own locals where it has them. Fails, counted, without a session
# or a main window. (The scripts beside ardour-session.lua only.)
start_ardour() {
  local kind="$1" tracks="$2" from="${3:-.}"
  ardour7-lua "$here/ardour-session.lua" "$work/$kind" "$kind" "$kind" "$name" "$tracks" >"$work/$kind-lua.log" 2>&1
  grep '^ardour-session:' "$work/$kind-lua.log" || { fail "$kind: no session (see $kind-lua.log)"; return 1; }
  (cd "$from" && exec ardour -n -a "$work/$kind/$kind.ardour") >"$work/$kind-ardour.log" 2>&1 &
  ardour_pid=$!
  main="$(x find ardour_ardour 90)" || { fail "$kind: Ardour showed no main window"; return 1; }
  # A window manager places the main window where it likes; the scripts'
  # places (our windows moved clear of the strips) count from the screen's
  # top left, where Ardour's window opens without one.
  [ -n "${SOLMERION_XVFB_WM:-}" ] && x move "$main" 0 0
  # Ardour lays its main window out after mapping it (it widens as its
  # toolbar fills), seconds later on a loaded machine: its place, which
  # every click of the scripts counts from, is read once it has held still
  # for three seconds, not after a fixed pause (read too early, the view
  # buttons' clicks hit the buttons beside them).
  local place="" last="" still=0 _
  for _ in $(seq 1 180); do
    place="$(x place "$main")"
    if [ -n "$place" ] && [ "$place" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last="$place"
    [ "$still" -ge 6 ] && break
    sleep 0.5
  done
  [ "$still" -ge 6 ] || { fail "$kind: Ardour's main window never held still (last at $place)"; return 1; }
  read -r mx my mw mh <<<"$place"
}

# Until the window's place has read the same five times in a row, 0.1 s
# apart (10 s at most): where a window manager placed it or Ardour laid
# out the plug-in window around it, or where a move put it. Whether it
# held still.
await_still() {
  local window="$1" place="" last="" still=0 _
  for _ in $(seq 1 100); do
    place="$(x place "$window")"
    if [ -n "$place" ] && [ "$place" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last="$place"
    [ "$still" -ge 4 ] && return 0
    sleep 0.1
  done
  return 1
}

# Until n windows of ours are mapped, or more (10 s at most; ours_mapped is
# the script's own); whether they
# are.
await_ours() {
  local want="$1" n=0 _
  for _ in $(seq 1 100); do n="$(ours_mapped)"; [ "$n" -ge "$want" ] && return 0; sleep 0.1; done
  return 1
}

# A click on a view button at the right end of Ardour's toolbar (row 43:
# Edit, 73: Mix), counted from the main window's place as it is now: a
# window that widens later moves the buttons with its right edge.
view_button() {
  read -r mx my mw mh <<<"$(x place "$main")"
  x click $((mx + mw - 22)) $((my + $1))
}

# Ardour ended and the format's log of it read for X errors, crashes and
# Ardour's own errors.
stop_ardour() {
  local kind="$1"
  kill "$ardour_pid" 2>/dev/null
  wait "$ardour_pid" 2>/dev/null
  ardour_pid=""
  if grep -i -E 'X Window System error|BadWindow|BadDrawable|BadMatch|BadAccess|\[ERROR\]|Segmentation|CRITICAL' \
    "$work/$kind-ardour.log"; then
    fail "$kind: errors in Ardour's log"
  fi
}

# The script's run_format for the format its launcher chose
# (SOLMERION_ARDOUR_FACE), with the argument given for VST3 or for LXVST
# (none when empty); exits 1 with the failures counted.
run_chosen_format() {
  case "${SOLMERION_ARDOUR_FACE:-}" in
    VST3) run_format VST3 ${1:+"$1"} ;;
    LXVST) run_format LXVST ${2:+"$2"} ;;
    *) echo "$script_name: no format" >&2; exit 2 ;;
  esac
  if [ "$failures" -ne 0 ]; then
    echo "$script_name: $SOLMERION_ARDOUR_FACE: $failures failures"
    exit 1
  fi
}
