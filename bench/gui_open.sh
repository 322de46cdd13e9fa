#!/usr/bin/env bash
# The editor window opening a 1 GB file of real text (ten copies of 100 MB of the system's
# licence texts), offscreen: first painted screen, Ctrl+End, a scroll-bar jump, a click and a
# typed character, each to its painted screen. The file is made under /tmp and removed.
#
# Usage: nice bench/gui_open.sh [BUILD_DIR] [MB]   (default build-bench-gui, 1000 MB)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench-gui}
mb=${2:-1000}
if [ ! -x "$build/bench/bench_gui_open" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_TESTS=OFF -DTINTORA_BENCH=ON >/dev/null
  cmake --build "$build" --target bench_gui_open -j2 >/dev/null
fi
work=$(mktemp -d /tmp/tintora-gui-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$work/big.txt" "$mb" <<'PY'
import glob, sys
path, mb = sys.argv[1], int(sys.argv[2])
seed = b"".join(open(n, "rb").read() for n in sorted(glob.glob("/usr/share/common-licenses/*") +
                                                      glob.glob("/usr/share/doc/*/copyright")))
size = mb * 1_000_000
with open(path, "wb") as f:
    written = 0
    while written < size:
        part = seed[: size - written]
        f.write(part)
        written += len(part)
PY
cat "$work/big.txt" >/dev/null  # into the page cache
QT_QPA_PLATFORM=offscreen "$build/bench/bench_gui_open" "$work/big.txt"
