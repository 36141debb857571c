# Sourced by the scripts of the suite: what a script does when the machine
# lacks a program that a package of tools/install-deps.sh provides.
#   missing_package SCRIPT PACKAGE WHAT
# prints that WHAT is missing and names PACKAGE; under tools/test.sh and
# .ci/run (SOLMERION_REQUIRE_PACKAGES=1) that fails the script (status 1),
# else it is a skip (status 0), as for a developer running the script by
# hand. The caller exits with the status.
missing_package() {
  if [ "${SOLMERION_REQUIRE_PACKAGES:-0}" = 1 ]; then
    echo "$1: FAILED: $3: install the Debian package $2 (tools/install-deps.sh)" >&2
    return 1
  fi
  echo "$1: skipped ($3: install the Debian package $2, tools/install-deps.sh)"
  return 0
}
