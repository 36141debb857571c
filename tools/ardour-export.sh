#!/usr/bin/env bash
# Whether a render depends on the session being reloaded, through each face
# of the plug-in in Ardour 7: ardour7-lua makes a session with the plug-in
# behind a noise source (tools/ardour-export.lua); a process opens it, makes
# static edits with the transport stopped plus automation, exports four
# seconds and saves; a new process opens the saved session and exports the
# same span. The two exports must be equal (at most a few frames apart by a
# rounding step), on the VST3 face as on the VST2 one.
#   tools/ardour-export.sh [build-dir]
# Ardour 7.3's own AVX-512 mix and copy routines write past their
# destination when source and destination differ in 64-byte alignment, and
# its exports then abort in the C library's heap checks with or without a
# plug-in: on a processor with AVX-512 Ardour runs with those routines off
# (ARDOUR_FPU_FLAGS=127).
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
if ! command -v ardour7-lua >/dev/null 2>&1; then
  echo "ardour-export: skipped (Ardour 7 is not installed)"
  exit 0
fi
if grep -qw avx512f /proc/cpuinfo; then export ARDOUR_FPU_FLAGS=127; fi
bundle="$here/$dir/product/Solmerion.vst3"
shot_tool=true
keep=""
script_name=ardour-export
. "$here/tools/ardour-setup.sh"

# The track's source: noise that is a function of the timeline position
# alone (Ardour's own generator runs on through the stopped cycles, so two
# processes never play the same noise), silent while the transport stands.
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
cat >"$XDG_CONFIG_HOME/ardour7/scripts/solmerion-test-noise.lua" <<'NOISE'
ardour { ["type"] = "dsp", name = "Solmerion Test Noise", category = "Utility", license = "MIT",
         author = "Solmerion", description = [[Stereo noise by timeline position]] }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
function dsp_run (ins, outs, n_samples)
  local rolling = Session:transport_rolling ()
  local at = Session:transport_sample ()
  for c = 1, 2 do
    local o = outs[c]:array ()
    for i = 1, n_samples do
      local v = 0
      if rolling then
        local x = ((at + i - 1) * 2 + c) * 6364136223846793005 + 1442695040888963407
        x = x ~ (x >> 29)
        x = x * 6364136223846793005
        v = (((x >> 40) & 0xFFFFFF) / 16777216.0 - 0.5) * 0.5
      end
      o[i] = v
    end
  end
end
NOISE

# An export preset of 32-bit float WAV at the session's rate.
preset=5e1f0a2c-6b1d-4c7e-9a86-000000000186
mkdir -p "$XDG_CONFIG_HOME/ardour7/export"
cat >"$XDG_CONFIG_HOME/ardour7/export/float.preset" <<PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset" name="Float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
PRESET

# Two ways to the first export: in the process that made the session, and
# in a process that opened it (a user's next day); each against an export
# after a reload in a new process.
for kind in VST3 LXVST; do
  for way in first edit; do
    session="$work/$kind-$way"
    label="$kind, edited in the $([ "$way" = first ] && echo "session's first process" || echo "process that opened it")"
    if [ "$way" = first ]; then
      ardour7-lua "$here/tools/ardour-export.lua" first "$session" "$kind" "$kind" "$name" "$preset" first \
        >"$work/$kind-$way.log" 2>&1
    else
      ardour7-lua "$here/tools/ardour-export.lua" make "$session" "$kind" "$kind" "$name" >"$work/$kind-make.log" 2>&1
      grep -q '^ardour-export: make' "$work/$kind-make.log" || { fail "$label: no session"; tail -5 "$work/$kind-make.log"; continue; }
      ardour7-lua "$here/tools/ardour-export.lua" edit "$session" "$kind" "$preset" first >"$work/$kind-$way.log" 2>&1
    fi
    # Each export is the one file in the session's export folder; it is
    # moved aside before the next.
    if ! grep -q "^ardour-export: $way exported" "$work/$kind-$way.log" ||
       ! mv "$session"/export/*.wav "$work/$kind-$way-first.wav"; then
      fail "$label: no first export"
      tail -5 "$work/$kind-$way.log"
      continue
    fi
    ardour7-lua "$here/tools/ardour-export.lua" again "$session" "$kind" "$preset" again >"$work/$kind-$way-again.log" 2>&1
    if ! grep -q '^ardour-export: again' "$work/$kind-$way-again.log" ||
       ! mv "$session"/export/*.wav "$work/$kind-$way-again.wav"; then
      fail "$label: no export after the reload"
      tail -5 "$work/$kind-$way-again.log"
      continue
    fi
    grep -h '^ardour-export: [a-z]*:' "$work/$kind-$way.log" "$work/$kind-$way-again.log" | sed "s/^ardour-export:/$kind/"
    python3 "$here/tools/compare-wav.py" "$label" "$work/$kind-$way-first.wav" "$work/$kind-$way-again.wav" ||
      fail "$label: the exports differ"
  done
done
[ "$failures" -eq 0 ] || exit 1
echo "ardour-export: the exports after a reload equal the first ones on both faces"
