#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and runs each
# benchmark once, briefly.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/install-deps.sh"
"$here/tools/build.sh" build
for b in "$here"/build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done
# The built test plug-in module, loaded and driven as a VST3 host does.
echo "== vst3host"
"$here/build/tools/vst3host/vst3host" "$here/build/tests/SolmerionTestGain.vst3"
