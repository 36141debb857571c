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
rm -rf "$here/$dir/test-results"
status=0
ctest --test-dir "$here/$dir" --output-on-failure -j "$jobs" || status=$?
python3 "$here/tools/count-tests.py" "$here/$dir/test-results" || status=1
# Only the wide kernel builds may hold AVX code; the module runs on SSE alone.
"$here/tools/check-isa.sh" "$here/$dir" || status=1
exit "$status"
