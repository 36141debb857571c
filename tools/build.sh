#!/usr/bin/env bash
# Configures and builds one build tree.
#   tools/build.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"; shift || true
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$here/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# The load limit keeps several builds on one machine from starving each other.
cmake --build "$here/$dir" -j "$jobs" -- -l "$((jobs + 2))"
