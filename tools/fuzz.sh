#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang sanitizer build (only they and
# what they link, where that build has not made them yet) and runs each for a
# bounded time (seconds, default 60; CI gives each 40, a longer run is the
# first argument) from an empty corpus, which the targets of large
# structured inputs (the font file, the font cache) seed with one good input
# of their own, as many at once as the machine has cores (each fuzzer runs
# on one); any crash fails.
#   tools/fuzz.sh [seconds] [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
dir="${2:-build-asan}"
SOLMERION_BUILD_TARGET=fuzz_targets "$here/tools/build.sh" "$dir" \
  -DSOLMERION_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

# One target from an empty corpus; its report is printed whole when it ends,
# so the reports of targets running side by side do not mix.
run_one() {
  local target="$1" name corpus status=0
  name="$(basename "$target")"
  corpus="$(mktemp -d)"
  (cd "$corpus" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >"$results/$name.log" 2>&1) ||
    status=$?
  {
    echo "== $name for ${seconds}s"
    if [ "$status" -eq 0 ]; then
      tail -n 5 "$results/$name.log"
    else
      tail -n 60 "$results/$name.log"
      echo "fuzz: $name failed"
    fi
  } >"$results/$name.report"
  cat "$results/$name.report"
  echo "$status" >"$results/$name.status"
  rm -rf "$corpus"
}

parallel="$(nproc)"
for target in "$here/$dir"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$target" &
done
wait
failed=0
for s in "$results"/*.status; do
  [ -e "$s" ] || continue
  [ "$(cat "$s")" -eq 0 ] || failed=1
done
[ "$failed" -eq 0 ] || { echo "fuzz: a target failed" >&2; exit 1; }
