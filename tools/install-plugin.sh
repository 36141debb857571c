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
# paths are printed. Nothing is written outside $HOME and that folder.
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
