#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang sanitizer build (only they and
# what they link, where that build has not made them yet) and runs each for a
# bounded time (seconds, default 60) from an empty corpus; any crash fails.
#   tools/fuzz.sh [seconds] [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
dir="${2:-build-asan}"
SOLMERION_BUILD_TARGET=fuzz_targets "$here/tools/build.sh" "$dir" \
  -DSOLMERION_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
for target in "$here/$dir"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  corpus="$(mktemp -d)"
  echo "== $(basename "$target") for ${seconds}s"
  status=0
  (cd "$corpus" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >"$corpus.log" 2>&1) || status=$?
  tail -n 5 "$corpus.log"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$corpus.log" >&2
    echo "fuzz: $(basename "$target") failed" >&2
  fi
  rm -rf "$corpus" "$corpus.log"
  [ "$status" -eq 0 ] || exit 1
done
