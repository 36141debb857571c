#!/usr/bin/env bash
# The plug-in of a built tree in Ardour 7: its editor against the product's
# editor golden (tools/ardour-editor.sh), its menus and dialogs through
# Ardour's views and teardowns (tools/ardour-modal.sh), F1 over the editor,
# also after each of our pop-ups, and the Help box at 200 %
# (tools/ardour-desktop.sh), two instances' editors, one removed while the
# other's dialog is open (tools/ardour-two-editors.sh), and an export after
# edits made while stopped against the export of the reloaded session
# (tools/ardour-export.sh, headless), side by side (the others each on a
# server of its own running openbox; all wait for Ardour most of their minute), each one's
# output printed whole; or a line saying why they cannot run here.
#   tools/ardour-check.sh [build-dir]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
. "$here/tools/missing-package.sh"
if ! command -v ardour >/dev/null 2>&1 || ! command -v ardour7-lua >/dev/null 2>&1; then
  missing_package ardour-editor ardour "Ardour 7 (ardour, ardour7-lua) is not on the PATH"
  exit $?
fi
logs="$(mktemp -d "${TMPDIR:-/tmp}/ardour-check-XXXXXX")"
trap 'rm -rf "$logs"' EXIT
bundle="$here/$dir/product/Solmerion.vst3"
xwinshot="$here/$dir/tools/xwinshot/xwinshot"
"$here/tools/ardour-editor.sh" "$bundle" "$xwinshot" \
  "$here/tests/golden/editor-product-600.png" "$here/$dir/ardour-editor" >"$logs/editor.log" 2>&1 &
editor=$!
"$here/tools/ardour-modal.sh" "$bundle" "$xwinshot" "$here/$dir/ardour-modal" >"$logs/modal.log" 2>&1 &
modal=$!
"$here/tools/ardour-desktop.sh" "$bundle" "$xwinshot" "$here/$dir/ardour-desktop" >"$logs/desktop.log" 2>&1 &
desktop=$!
"$here/tools/ardour-two-editors.sh" "$bundle" "$xwinshot" "$here/$dir/ardour-two-editors" >"$logs/two.log" 2>&1 &
two=$!
"$here/tools/ardour-export.sh" "$dir" >"$logs/export.log" 2>&1 &
export_run=$!
status=0
for pid in "$editor" "$modal" "$desktop" "$two" "$export_run"; do
  wait "$pid" || status=1
done
cat "$logs/editor.log" "$logs/modal.log" "$logs/desktop.log" "$logs/two.log"
grep -E '^(ardour-export|VST3|LXVST)' "$logs/export.log"
exit "$status"
