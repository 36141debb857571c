#!/usr/bin/env bash
# The plug-in of a built tree in Ardour 7: its editor against the product's
# editor golden (tools/ardour-editor.sh), its menus and dialogs through
# Ardour's views and teardowns (tools/ardour-modal.sh), and an export after
# edits made while stopped against the export of the reloaded session
# (tools/ardour-export.sh, headless), side by side (the first two each on a
# server of its own; both wait for Ardour most of their minute), each one's
# output printed whole; or a line saying why they cannot run here.
#   tools/ardour-check.sh [build-dir]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
if ! command -v ardour >/dev/null 2>&1 || ! command -v ardour7-lua >/dev/null 2>&1; then
  echo "ardour-editor: skipped (Ardour 7 is not installed)"
  exit 0
fi
logs="$(mktemp -d "${TMPDIR:-/tmp}/ardour-check-XXXXXX")"
trap 'rm -rf "$logs"' EXIT
"$here/tools/ardour-editor.sh" "$here/$dir/product/Solmerion.vst3" "$here/$dir/tools/xwinshot/xwinshot" \
  "$here/tests/golden/editor-product-600.png" "$here/$dir/ardour-editor" >"$logs/editor.log" 2>&1 &
editor=$!
"$here/tools/ardour-modal.sh" "$here/$dir/product/Solmerion.vst3" "$here/$dir/tools/xwinshot/xwinshot" \
  "$here/$dir/ardour-modal" >"$logs/modal.log" 2>&1 &
modal=$!
"$here/tools/ardour-export.sh" "$dir" >"$logs/export.log" 2>&1 &
export_run=$!
status=0
wait "$editor" || status=1
wait "$modal" || status=1
wait "$export_run" || status=1
cat "$logs/editor.log" "$logs/modal.log"
grep -E '^(ardour-export|VST3|LXVST)' "$logs/export.log"
exit "$status"
