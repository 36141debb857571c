#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang sanitizer build (only they and
# what they link, where that build has not made them yet) and runs each, as
# many at once as the machine has cores (each fuzzer runs on one); any crash
# fails.
#   tools/fuzz.sh [seconds] [build-dir]     each target for that long (default 60)
#   tools/fuzz.sh --budget SECONDS [build-dir]
# With --budget the whole run takes about that long: the time is shared out
# among the targets over the cores, each at least kMinimum seconds (CI's
# smoke test: every target builds, reads its seed corpus and survives a short
# run). Each target starts from its committed seed corpus
# (tests/fuzz/corpus/<target>/, small inputs a short run mutates from rather
# than from nothing), read only: what a run finds goes to a folder of its own,
# dropped at the end. The targets of large structured inputs (the font file,
# the font cache) also seed that folder with one good input of their own.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
budget=""
if [ "${1:-}" = "--budget" ]; then
  budget="${2:?tools/fuzz.sh --budget SECONDS [build-dir]}"
  shift 2
  set -- "" "$@"
fi
seconds="${1:-60}"
dir="${2:-build-asan}"
kMinimum=5
SOLMERION_BUILD_TARGET=fuzz_targets "$here/tools/build.sh" "$dir" \
  -DSOLMERION_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

targets=()
for target in "$here/$dir"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ "${#targets[@]}" -gt 0 ] || { echo "fuzz: no targets built in $dir" >&2; exit 1; }
parallel="$(nproc)"
if [ -n "$budget" ]; then
  # Rounds of `parallel` targets side by side, the budget split over them.
  # libFuzzer looks at its clock once a second and ends a second after its
  # -max_total_time (12 asked, 13 run), so each round is asked one less.
  rounds=$(( (${#targets[@]} + parallel - 1) / parallel ))
  seconds=$(( budget / rounds - 1 ))
  [ "$seconds" -ge "$kMinimum" ] || seconds=$kMinimum
fi

# One target from its seed corpus; its report is printed whole when it ends,
# so the reports of targets running side by side do not mix.
run_one() {
  local target="$1" name corpus seeds status=0
  name="$(basename "$target")"
  corpus="$(mktemp -d)"
  seeds=()
  [ -d "$here/tests/fuzz/corpus/$name" ] && seeds=("$here/tests/fuzz/corpus/$name")
  (cd "$corpus" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" "${seeds[@]}" \
    >"$results/$name.log" 2>&1) || status=$?
  {
    echo "== $name for ${seconds}s from ${#seeds[@]} seed folder(s)"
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

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $parallel at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$target" &
done
wait
failed=0
ran=0
for s in "$results"/*.status; do
  [ -e "$s" ] || continue
  ran=$(( ran + 1 ))
  [ "$(cat "$s")" -eq 0 ] || failed=1
done
[ "$ran" -eq "${#targets[@]}" ] || { echo "fuzz: $ran of ${#targets[@]} targets reported" >&2; exit 1; }
[ "$failed" -eq 0 ] || { echo "fuzz: a target failed" >&2; exit 1; }
echo "fuzz: all ${#targets[@]} targets ran"
