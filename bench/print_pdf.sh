#!/usr/bin/env bash
# Prints a 10,000-line C file to PDF through tintora-tool print (the control's printing path on
# the Qt PDF printer) and reports pages per second; then turns pages of a printed C file and a
# printed e-mail file, in colour and with --mono, into PNG images to look at.
# Usage: bench/print_pdf.sh [BUILD_DIR] [OUT_DIR] [LINES]
#        (default: build-test, /tmp/tintora-print, 10000 lines; the tool is built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
out=${2:-/tmp/tintora-print}
lines=${3:-10000}
tool="$build/tools/tintora-tool"
if [ ! -x "$tool" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target tintora-tool -j2 >/dev/null
fi
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen

# A C file of `lines` lines made of the sample's lines over and over.
sample=tests/languages/samples/sample.c
big="$out/big.c"
: >"$big"
while [ "$(wc -l <"$big")" -lt "$lines" ]; do cat "$sample" >>"$big"; done
head -n "$lines" "$big" >"$big.tmp" && mv "$big.tmp" "$big"

for flags in "" "--wrap --line-numbers --filename --date --page-numbers"; do
  start=$(date +%s.%N)
  nice "$tool" print $flags "$big" -o "$out/big.pdf"
  end=$(date +%s.%N)
  pages=$(pdfinfo "$out/big.pdf" | awk '/^Pages:/ {print $2}')
  awk -v p="$pages" -v s="$start" -v e="$end" -v f="${flags:-(no options)}" -v n="$lines" \
    'BEGIN { t = e - s; printf "%d lines, %s: %d pages in %.2f s, %.0f pages/s\n", n, f, p, t, p / t }'
done

# Pages to look at: colours as on screen, and black on white.
all="--wrap --line-numbers --filename --date --page-numbers"
for kind in c ems; do
  "$tool" print $all "tests/languages/samples/sample.$kind" -o "$out/sample-$kind.pdf"
  "$tool" print $all --mono "tests/languages/samples/sample.$kind" -o "$out/sample-$kind-mono.pdf"
  pdftoppm -png -r 60 -f 1 -l 1 "$out/sample-$kind.pdf" "$out/sample-$kind"
  pdftoppm -png -r 60 -f 1 -l 1 "$out/sample-$kind-mono.pdf" "$out/sample-$kind-mono"
done
ls "$out"/*.png
