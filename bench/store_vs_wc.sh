#!/usr/bin/env bash
# Loading a file into the text store and searching it, side by side with wc -l and grep -F on
# the same file in the same run, reported as ratios; then the bad inputs (one 1 GB line, a
# file of empty lines, random bytes) and a file too large for the memory allowed.
#
# The files are made in a temporary directory under /tmp (about 1.4 GB at most) and removed
# at the end: a 100 MB file of real English text (the system's licence texts, repeated) and a
# 1 GB file made of ten copies of it.
#
# Usage: nice bench/store_vs_wc.sh [BUILD_DIR] [--no-1g]
#   BUILD_DIR defaults to build-bench (Release); tintora-tool is built there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
big=1
[ "${2:-}" = "--no-1g" ] && big=0
tool=$build/tools/tintora-tool
if [ ! -x "$tool" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF >/dev/null
  cmake --build "$build" --target tintora-tool -j2 >/dev/null
fi
work=$(mktemp -d /tmp/tintora-store-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 - "$tool" "$work" "$big" <<'PY'
import glob, os, subprocess, sys, time
tool, work, big = sys.argv[1], sys.argv[2], sys.argv[3] == "1"

def make_text(path, size):
    seed = b""
    for name in sorted(glob.glob("/usr/share/common-licenses/*") + glob.glob("/usr/share/doc/*/copyright")):
        try:
            with open(name, "rb") as f:
                seed += f.read()
        except OSError:
            pass
    with open(path, "wb") as f:
        written = 0
        while written < size:
            part = seed[: size - written]
            f.write(part)
            written += len(part)

def best(args, rounds=5):
    """Best CPU time (user + system) and wall time of a few runs, and the peak resident memory
    (KiB) of the child. CPU time keeps the ratio fair on a busy machine."""
    cpu = wall = None
    rss = 0
    code, err = 0, ""
    for _ in range(rounds):
        start = time.perf_counter()
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        elapsed = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        err = p.stderr.read().decode(errors="replace")
        c = usage.ru_utime + usage.ru_stime
        cpu = c if cpu is None else min(cpu, c)
        wall = elapsed if wall is None else min(wall, elapsed)
        rss = max(rss, usage.ru_maxrss)
    return cpu, wall, rss, code, err

def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass

def compare(label, path):
    size = os.path.getsize(path)
    warm(path)
    wc = best(["wc", "-l", path])
    st = best([tool, "stats", path])
    gr = best(["grep", "-F", "-c", "xylophonic", path])
    fd = best([tool, "find", "xylophonic", path])
    mb = size / 1e6
    print(f"{label}: {mb:.0f} MB (times: best CPU seconds, wall seconds in brackets)")
    print(f"  load   tintora-tool stats {st[0]:6.3f} ({st[1]:6.3f}) = {mb / max(st[0], 1e-6) / 1000:5.2f} GB/s"
          f"   wc -l {wc[0]:6.3f} ({wc[1]:6.3f})   ratio {st[0] / max(wc[0], 1e-3):5.1f}x wc"
          f"   peak memory {st[2] * 1024 / size:4.2f}x file")
    print(f"  search tintora-tool find  {fd[0]:6.3f} ({fd[1]:6.3f}) = {mb / max(fd[0], 1e-6) / 1000:5.2f} GB/s"
          f"   grep -F {gr[0]:6.3f} ({gr[1]:6.3f})   ratio {fd[0] / max(gr[0], 1e-3):5.1f}x grep"
          f"   peak memory {fd[2] * 1024 / size:4.2f}x file")
    for name, r in (("stats", st), ("find", fd)):
        if r[3] not in (0, 1):
            print(f"  {name} failed ({r[3]}): {r[4].strip()}")

text100 = os.path.join(work, "text100.txt")
make_text(text100, 100_000_000)
compare("real text", text100)

if big:
    text1g = os.path.join(work, "text1g.txt")
    with open(text1g, "wb") as out, open(text100, "rb") as src:
        data = src.read()
        for _ in range(10):
            out.write(data)
    del data
    compare("real text x10", text1g)
    os.remove(text1g)

os.remove(text100)

def bad(label, path, limit_kib=None):
    size = os.path.getsize(path)
    args = [tool, "stats", path]
    pre = None
    if limit_kib:
        import resource
        def pre():
            resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))
    start = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=pre)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    out = p.stdout.read().decode(errors="replace").split()
    err = p.stderr.read().decode(errors="replace").strip()
    code = os.waitstatus_to_exitcode(status)
    what = f"rows {out[1]}" if code == 0 and len(out) > 1 else f"exit {code}: {err!r}"
    print(f"{label:34s} {size / 1e6:6.0f} MB  {elapsed:6.2f} s  peak {usage.ru_maxrss * 1024 / max(size, 1):5.2f}x file  {what}")

print("bad input (tintora-tool stats)")
one = os.path.join(work, "oneline.txt")
with open(one, "wb") as f:
    chunk = b"x" * (1 << 24)
    for _ in range(64 if big else 8):
        f.write(chunk)
bad("one line", one)
os.remove(one)
empty = os.path.join(work, "empty.txt")
with open(empty, "wb") as f:
    chunk = b"\n" * (1 << 24)
    for _ in range(6):
        f.write(chunk)
bad("100 million empty lines", empty)
# The full 500 million empty lines need more memory than this machine should give one test;
# under a 4 GB address-space limit the load must end in the out-of-memory message.
with open(empty, "ab") as f:
    chunk = b"\n" * (1 << 24)
    for _ in range(24):
        f.write(chunk)
bad("500 million empty lines, 4 GB limit", empty, limit_kib=4 << 20)
os.remove(empty)
noise = os.path.join(work, "noise.bin")
with open(noise, "wb") as f:
    f.write(os.urandom(100_000_000))
bad("random bytes", noise)
os.remove(noise)
PY
