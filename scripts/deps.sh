#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# Optional: only the comparison benchmark (bench/export_vs_highlighters.sh) and the export
# screenshots (scripts/export-screenshot.sh) use these; the build and the tests never do.
# `scripts/deps.sh --optional` installs them as well.
optional=(chromium libkf5syntaxhighlighting-tools source-highlight)
extra=()
if [ "${1:-}" = "--optional" ]; then
  shift
  extra=("${optional[@]}")
fi
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev fonts-liberation fonts-wqy-microhei qt6-translations-l10n desktop-file-utils unrtf
          python3 poppler-utils "${extra[@]}" "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
