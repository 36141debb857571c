#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
#   tools/test.sh [build-dir] [extra cmake arguments...]
# Each test program is one CTest test; the closing line counts the cases.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"; shift || true
"$here/tools/install-deps.sh"
"$here/tools/build.sh" "$dir" "$@"
jobs="${SOLMERION_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Test programs run side by side; SOLMERION_TEST_JOBS sets how many (the
# compile jobs' number unless set).
test_jobs="${SOLMERION_TEST_JOBS:-$jobs}"
rm -rf "$here/$dir/test-results"
status=0
log="$here/$dir/ctest-output.log"
# The GUI programs among them run against an X server each of their own
# (declared GUI in cmake/Warnings.cmake: tools/xvfb-test.sh), the others
# with no display.
ctest --test-dir "$here/$dir" --output-on-failure -j "$test_jobs" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
# LeakSanitizer's stop-the-world tracer now and then crashes at a program's
# exit after every case passed ("Tracer caught signal 11", a known
# intermittent fault of the sanitizer runtime, not a leak: a leak reads
# "detected memory leaks"). Only then are the failed programs run once more.
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
  echo "test.sh: the leak checker's tracer crashed; the failed programs run once more"
  status=0
  ctest --test-dir "$here/$dir" --output-on-failure --rerun-failed || status=$?
fi
python3 "$here/tools/count-tests.py" "$here/$dir/test-results" || status=1
# The editor in a real host: Ardour 7 on a private Xvfb (about a minute).
# Not in sanitizer builds: Ardour cannot load a module built against a
# sanitizer runtime it does not carry. It runs beside the checks below: it
# waits for Ardour for most of its minute (about a third of a core busy),
# while they keep the cores busy for about half a minute; they run at a
# lower priority, so that Ardour keeps its pace. Its report follows theirs.
ardour_pid=""
ardour_log="$here/$dir/ardour-editor.log"
lower=()
if grep -q -E '^SOLMERION_(SANITIZE|TSAN):BOOL=ON' "$here/$dir/CMakeCache.txt"; then
  echo "ardour-editor: skipped (a sanitizer build)"
elif ! command -v ardour >/dev/null 2>&1 || ! command -v ardour7-lua >/dev/null 2>&1; then
  echo "ardour-editor: skipped (Ardour 7 is not installed)"
else
  "$here/tools/ardour-editor.sh" "$here/$dir/product/Solmerion.vst3" "$here/$dir/tools/xwinshot/xwinshot" \
    "$here/tests/golden/editor-product-600.png" "$here/$dir/ardour-editor" > "$ardour_log" 2>&1 &
  ardour_pid=$!
  lower=(nice -n 10)
fi
# The library order on the sources: no library includes a later one's
# header beyond the narrow ones its folder's README lists (a second or two).
python3 "$here/tools/check-includes.py" "$here" || status=1
# Only the wide kernel builds may hold AVX code; the module runs on SSE alone.
"${lower[@]}" "$here/tools/check-isa.sh" "$here/$dir" || status=1
if [ -n "$ardour_pid" ]; then
  wait "$ardour_pid" || status=1
  cat "$ardour_log"
fi
exit "$status"
