#!/usr/bin/env bash
# Configures and builds one build tree.
#   tools/build.sh [build-dir] [extra cmake arguments...]
# SOLMERION_JOBS sets the number of compile jobs (default: the machine's
# cores); SOLMERION_BUILD_TARGET builds the targets it names (separated by
# spaces) instead of all. Objects are cached with ccache where it is
# installed; the cache is keyed relative to the checkout, so a fresh clone at
# another path hits it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"; shift || true
jobs="${SOLMERION_JOBS:-$(nproc 2>/dev/null || echo 2)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$here"
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
  # The test programs' precompiled header is hashed through the checksum
  # of its inputs written beside it (cmake/PrecompiledHeader.sh).
  export CCACHE_PCH_EXTSUM=1
  # The depend mode keys an object by the files the compiler's own
  # dependency list names (-MD, which every compile here has) rather than by
  # a preprocessor run of its own: a cache miss then costs the compile
  # alone. Side by side on a cold cache, g++ builds took about 6 % less
  # processor time so, clang's the same; hits are as before.
  export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$here/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
target=()
[ -n "${SOLMERION_BUILD_TARGET:-}" ] && read -r -a names <<<"$SOLMERION_BUILD_TARGET" && target=(--target "${names[@]}")
cmake --build "$here/$dir" -j "$jobs" "${target[@]}"
