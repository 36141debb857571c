#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
#   tools/test.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"; shift || true
"$here/tools/install-deps.sh"
"$here/tools/build.sh" "$dir" "$@"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$here/$dir" --output-on-failure -j "$jobs"
