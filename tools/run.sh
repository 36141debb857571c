#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, runs each
# benchmark once, briefly, then installs the plug-in for the current user
# and renders a demo through it (tools/install-plugin.sh).
#   tools/run.sh [input.wav]
# The demo's dry and processed files go to build/demo/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
input="${1:-}"
[ -z "$input" ] || input="$(cd "$(dirname "$input")" && pwd)/$(basename "$input")"
"$here/tools/install-deps.sh"
"$here/tools/build.sh" build
for b in "$here"/build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done
echo "== install and demo"
"$here/tools/install-plugin.sh" "$here/build/product/Solmerion.vst3" "$here/build/tools/vst3host/vst3host" \
  "$here/build/demo" ${input:+"$input"}
