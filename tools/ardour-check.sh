#!/usr/bin/env bash
# The plug-in of a built tree in Ardour 7: its editor against the product's
# editor golden (tools/ardour-editor.sh), its menus and dialogs through
# Ardour's views and teardowns (tools/ardour-modal.sh) and F1 over the
# editor (tools/ardour-desktop.sh), side by side (each on a server of its own;
# they wait for Ardour most of their minute), each one's output printed
# whole; or a line saying why they cannot run here.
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
"$here/tools/ardour-desktop.sh" "$here/$dir/product/Solmerion.vst3" "$here/$dir/tools/xwinshot/xwinshot" \
  "$here/$dir/ardour-desktop" >"$logs/desktop.log" 2>&1 &
desktop=$!
status=0
wait "$editor" || status=1
wait "$modal" || status=1
wait "$desktop" || status=1
cat "$logs/editor.log" "$logs/modal.log" "$logs/desktop.log"
exit "$status"
