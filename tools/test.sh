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
# Every case and script of the suite runs here: one that finds a program,
# font, locale or server feature of tools/install-deps.sh's packages missing
# fails naming the package (tests/support/ZMissingPackage.h,
# tools/missing-package.sh), where a program run by hand skips.
export SOLMERION_REQUIRE_PACKAGES=1
status=0
log="$here/$dir/ctest-output.log"
# Only the wide kernel builds may hold AVX code; the module runs on SSE alone.
# The check reads the built module and kernel library and renders under an
# emulated processor (about half a minute of both cores): it runs beside the
# suite at a lower priority, taking the time the programs leave idle while
# they wait for ticks and X servers, so the programs keep their pace. Its
# report follows the suite's.
isa_log="$here/$dir/check-isa.log"
nice -n 10 "$here/tools/check-isa.sh" "$here/$dir" >"$isa_log" 2>&1 &
isa_pid=$!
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
# The plug-in in a real host: Ardour 7 on private Xvfb servers, its editor
# and its menus and dialogs side by side (about a minute and a half, most of
# it waiting for Ardour: about half a core busy). Not in
# sanitizer builds: Ardour cannot load a module built against a sanitizer
# runtime it does not carry. SOLMERION_ARDOUR_LATER=1 leaves it to the caller
# (tools/ardour-check.sh), which runs it beside other work.
ardour_pid=""
ardour_log="$here/$dir/ardour-editor.log"
if [ "${SOLMERION_ARDOUR_LATER:-0}" = 1 ]; then
  :
elif grep -q -E '^SOLMERION_(SANITIZE|TSAN):BOOL=ON' "$here/$dir/CMakeCache.txt"; then
  echo "ardour-editor: skipped (a sanitizer build)"
else
  "$here/tools/ardour-check.sh" "$dir" >"$ardour_log" 2>&1 &
  ardour_pid=$!
fi
# The library order on the sources: no library includes a later one's
# header beyond the narrow ones its folder's README lists (a second or two).
python3 "$here/tools/check-includes.py" "$here" || status=1
# Every header the build read and every library its programs load from
# outside the checkout comes from a package tools/install-deps.sh installs
# (or one those pull in), whatever else this machine holds (a few seconds).
python3 "$here/tools/check-packages.py" "$here/$dir" || status=1
wait "$isa_pid" || status=1
cat "$isa_log"
if [ -n "$ardour_pid" ]; then
  wait "$ardour_pid" || status=1
  cat "$ardour_log"
fi
exit "$status"
