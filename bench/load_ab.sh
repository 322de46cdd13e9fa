#!/usr/bin/env bash
# Loading a file through two builds of tintora-tool side by side, in alternating rounds, with
# wc -l on the same file in the same rounds: best CPU time (user + system) and wall time of the
# rounds, and the peak memory against the file's size.
#
# Usage: nice bench/load_ab.sh OLD_TOOL NEW_TOOL FILE [ROUNDS]
#   e.g. an earlier commit built in a worktree: git worktree add /tmp/old REV, then
#   cmake -S /tmp/old -B /tmp/old/build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_GUI=OFF
#   and cmake --build /tmp/old/build-bench --target tintora-tool.
set -euo pipefail
[ $# -ge 3 ] || { sed -n 2,9p "$0"; exit 2; }
python3 - "$@" <<'PY'
import os, subprocess, sys, time
old, new, path = sys.argv[1:4]
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
size = os.path.getsize(path)
with open(path, "rb") as f:
    while f.read(1 << 24):
        pass

def run(args):
    start = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{args[0]} failed")
    return usage.ru_utime + usage.ru_stime, time.perf_counter() - start, usage.ru_maxrss * 1024

best = {}
for _ in range(rounds):
    for name, args in (("wc -l", ["wc", "-l", path]), ("old", [old, "stats", path]), ("new", [new, "stats", path])):
        cpu, wall, rss = run(args)
        b = best.setdefault(name, [cpu, wall, rss])
        b[0], b[1], b[2] = min(b[0], cpu), min(b[1], wall), max(b[2], rss)
mb = size / 1e6
wc = best["wc -l"]
print(f"{path}: {mb:.0f} MB, best of {rounds} alternating rounds")
for name in ("wc -l", "old", "new"):
    cpu, wall, rss = best[name]
    print(f"  {name:6s} CPU {cpu:6.3f} s ({mb / max(cpu, 1e-6) / 1000:5.2f} GB/s, {cpu / max(wc[0], 1e-3):5.1f}x wc)"
          f"   wall {wall:6.3f} s ({wall / max(wc[1], 1e-3):5.1f}x wc)   peak memory {rss / size:4.2f}x file")
PY
