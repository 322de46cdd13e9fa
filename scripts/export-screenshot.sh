#!/usr/bin/env bash
# Exports a C file and an HTML file as web pages with `tintora-tool export --format html` and
# takes a picture of each page in headless Chromium, to look at how the export shows in a
# browser. Chromium is installed by scripts/deps.sh --optional when missing.
# Usage: scripts/export-screenshot.sh [TOOL] [OUT_DIR]
#   TOOL:    tintora-tool (default build-test/tools/tintora-tool)
#   OUT_DIR: where the pages and pictures go (default export-screenshots, not committed)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build-test/tools/tintora-tool}")
out=${2:-export-screenshots}
command -v chromium >/dev/null || scripts/deps.sh --optional
mkdir -p "$out"
out=$(realpath "$out")
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

for sample in tests/languages/samples/sample.c tests/languages/samples/sample.html; do
  name=$(basename "$sample")
  page="$out/${name//./_}.html"
  "$tool" export --format html "$sample" -o "$page"
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$profile" \
    --window-size=900,700 --screenshot="$out/${name//./_}.png" "file://$page" 2>/dev/null
  echo "$out/${name//./_}.png"
done
