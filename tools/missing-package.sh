# Sourced by the scripts of the suite: what a script does when the machine
# lacks a program that a package of tools/install-deps.sh provides.
#   missing_package SCRIPT PACKAGE WHAT
# prints that WHAT is missing and names PACKAGE; under tools/test.sh and
# .ci/run (SOLMERION_REQUIRE_PACKAGES=1) that fails the script (status 1),
# else it is a skip (status 0), as for a developer running the script by
# hand. The caller exits with the status. need_programs (below) is for
# the scripts that cannot run at all without their programs.
missing_package() {
  if [ "${SOLMERION_REQUIRE_PACKAGES:-0}" = 1 ]; then
    echo "$1: FAILED: $3: install the Debian package $2 (tools/install-deps.sh)" >&2
    return 1
  fi
  echo "$1: skipped ($3: install the Debian package $2, tools/install-deps.sh)"
  return 0
}

# need_programs SCRIPT PROGRAM:PACKAGE...: each program on the PATH, else
# the first one missing is named with its package and the status is 2 (a
# script that cannot run where its programs are missing, by hand too).
need_programs() {
  local script="$1" pair
  shift
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null 2>&1 && continue
    echo "$script: ${pair%%:*} is not on the PATH: install the Debian package ${pair#*:} (tools/install-deps.sh)" >&2
    return 2
  done
}
