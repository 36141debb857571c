#!/usr/bin/env bash
# The compiler launcher of the target that builds the test programs'
# precompiled header (cmake/PrecompiledHeader.cmake):
#   cmake/PrecompiledHeader.sh [LAUNCHER...] -- COMPILER ARGS...
# Every other compile of the target runs as LAUNCHER COMPILER ARGS.
#
# The compiler cache hashes a precompiled header into the key of every
# object that reads it, and a header's build is not reproducible (g++'s
# .gch differs from one build to the next; clang's .pch records the build
# folder), so the key of every test object would depend on which build of
# the header it read. So, for a compile that makes a .gch or .pch:
# - the header built before goes first: the cache would hash it into the
#   key of the header's own build (it reads as a precompiled header of the
#   header being built), so a developer's tree, which holds one, would ask
#   for other keys than a fresh clone;
# - beside the header it writes <header>.sum, a checksum of what the header
#   is made of (the compile's arguments, paths relative to the checkout,
#   and every file it read), which the cache hashes in its place
#   (CCACHE_PCH_EXTSUM, tools/build.sh): the same in every clone that
#   builds the same header;
# - clang's header is built by the compiler itself, never taken from the
#   cache: one made in another clone names that clone's files.
set -euo pipefail
launcher=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  launcher+=("$1"); shift
done
shift
output=""; depfile=""; previous=""
for argument in "$@"; do
  case "$previous" in
    -o) output="$argument" ;;
    -MF) depfile="$argument" ;;
  esac
  previous="$argument"
done
case "$output" in
  *.gch) ;;
  *.pch) launcher=() ;;
  *) exec "${launcher[@]}" "$@" ;;
esac
rm -f "$output" "$output.sum"
"${launcher[@]}" "$@"
checkout="$(cd "$(dirname "$0")/.." && pwd -P)"
{
  printf '%s\n' "$@"
  if [ -n "$depfile" ]; then
    # The make rule's prerequisites (no path here holds a space), each made
    # absolute (the cache writes them relative to the build folder, the
    # compiler as it was given them), then relative to the checkout and
    # sorted.
    mapfile -t files < <(sed -e 's/^[^:]*://' -e 's/\\$//' "$depfile" | tr -s ' \t' '\n\n' | sed '/^$/d')
    realpath -m -- "${files[@]}" | xargs -r -d '\n' sha256sum -- 2>/dev/null | sed "s|$checkout|.|g" | sort -u || true
  fi
} | sed "s|$checkout|.|g" | sha256sum > "$output.sum"
