#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, runs each
# benchmark once, briefly (the windowed ones on the current display, else
# on a private Xvfb, as the editor's picture), then installs the plug-in
# for the current user and renders a demo through it
# (tools/install-plugin.sh).
#   tools/run.sh [input.wav]
# The demo's dry and processed files go to build/demo/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
input="${1:-}"
[ -z "$input" ] || input="$(cd "$(dirname "$input")" && pwd)/$(basename "$input")"
"$here/tools/install-deps.sh"
"$here/tools/build.sh" build
# One X server for the whole pass; a benchmark that cannot run here (a
# processor level it lacks, no baseline given) prints a skip line.
benchmarks=(bash -c 'set -e
for b in "$@"; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done' benchmarks "$here"/build/bench/bench_*)
if [ -n "${DISPLAY:-}" ]; then
  "${benchmarks[@]}"
else
  "$here/tools/xvfb-test.sh" -- "${benchmarks[@]}"
fi
echo "== install and demo"
"$here/tools/install-plugin.sh" "$here/build/product/Solmerion.vst3" "$here/build/tools/vst3host/vst3host" \
  "$here/build/demo" ${input:+"$input"}
