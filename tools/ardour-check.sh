#!/usr/bin/env bash
# The editor of a built module in Ardour 7 (tools/ardour-editor.sh) against
# the product's editor golden, or a line saying why it cannot run here.
#   tools/ardour-check.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
if ! command -v ardour >/dev/null 2>&1 || ! command -v ardour7-lua >/dev/null 2>&1; then
  echo "ardour-editor: skipped (Ardour 7 is not installed)"
  exit 0
fi
exec "$here/tools/ardour-editor.sh" "$here/$dir/product/Solmerion.vst3" "$here/$dir/tools/xwinshot/xwinshot" \
  "$here/tests/golden/editor-product-600.png" "$here/$dir/ardour-editor"
