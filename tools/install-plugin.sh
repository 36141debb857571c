#!/usr/bin/env bash
# Installs a built plug-in bundle for the current user and renders a demo
# through the installed copy:
#   tools/install-plugin.sh <bundle.vst3> <vst3host> <output-folder> [input.wav]
# The bundle goes to ~/.vst3/ (VST3 hosts) and its .so to ~/.vst/ (VST2
# hosts), with the style files beside the .so (Neon.zstyle); an older copy
# of the same name is replaced. The test host then
# runs the installed bundle through its sequence and bounces the given WAV,
# or the generated 10 s demo piece, with Width 0.8, Depth 0.6 and Height
# 0.5; the dry and processed files land in the output folder and their
# paths are printed. Last it opens the installed bundle's editor in the
# test host (on the current display, else on a private Xvfb when Xvfb is
# installed), saves its picture to the output folder and prints the path.
# Nothing is written outside $HOME and that folder.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 <bundle.vst3> <vst3host> <output-folder> [input.wav]" >&2
  exit 2
fi
bundle="${1%/}"; host="$2"; out="$3"; input="${4:-}"
name="$(basename "$bundle" .vst3)"
so="$bundle/Contents/$(uname -m)-linux/$name.so"
[ -f "$so" ] || { echo "no module at $so" >&2; exit 1; }
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$out"
rm -rf "$HOME/.vst3/$name.vst3"
cp -R "$bundle" "$HOME/.vst3/"
cp "$so" "$HOME/.vst/$name.so"
# The style files beside the module (the "Neon" style) go with it.
for style in "$(dirname "$so")"/*.zstyle; do
  if [ -f "$style" ]; then cp "$style" "$HOME/.vst/"; fi
done
echo "installed: $HOME/.vst3/$name.vst3"
echo "installed: $HOME/.vst/$name.so"
"$host" "$HOME/.vst3/$name.vst3"
args=(--render "$out")
[ -n "$input" ] && args+=(--input "$input")
"$host" "$HOME/.vst3/$name.vst3" "${args[@]}"
# The editor: the finished panel as a host shows it.
shot="$out/$name-editor.png"
editor=("$host" "$HOME/.vst3/$name.vst3" --editor --screenshot "$shot")
# A plug-in without an editor, or a display that refuses us, is told and
# ends nothing: the install and the demo stand.
if [ -n "${DISPLAY:-}" ]; then
  "${editor[@]}" || echo "editor: not shown"
elif command -v Xvfb >/dev/null 2>&1; then
  "$(cd "$(dirname "$0")" && pwd)/xvfb-test.sh" -- "${editor[@]}" || echo "editor: not shown"
else
  echo "editor: skipped (no display and no Xvfb)"
fi
