#!/usr/bin/env bash
# Times replace-all over a 100 MB text: the replace dialog's whole-text replace and its undo, a
# replacement that grows the text, and the control's own replace-all.
# Usage: bench/replace_all.sh [BUILD_DIR] [MB]   (default: build-bench, 100 MB; the benchmark
# is built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
if [ ! -x "$build/bench/bench_replace_all" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF \
    -DTINTORA_BENCH=ON >/dev/null
  cmake --build "$build" --target bench_replace_all -j2 >/dev/null
fi
TINTORA_REPLACE_MB=${2:-100} nice "$build/bench/bench_replace_all"
