#!/usr/bin/env bash
# Highlights one C file of 25 MB or more as HTML with `tintora-tool export --format html`, with
# KDE's kate-syntax-highlighter and with GNU source-highlight, in turns, and prints the throughput
# of each and the ratios. The input is written here and removed at the end.
# Usage: bench/export_vs_highlighters.sh [BUILD_DIR] [ROUNDS]
#   BUILD_DIR: where tintora-tool is built (default build-bench, Release; built when missing)
#   ROUNDS:    how many turns each program gets (default 3); the best turn counts
# The other highlighters are installed by scripts/deps.sh --optional when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-3}
if [ ! -x "$build/tools/tintora-tool" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF >/dev/null
  nice cmake --build "$build" --target tintora-tool -j2 >/dev/null
fi
tool=$(realpath "$build/tools/tintora-tool")
command -v kate-syntax-highlighter >/dev/null && command -v source-highlight >/dev/null ||
  scripts/deps.sh --optional

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input.c

# Varied C: functions with comments, strings, numbers, keywords and preprocessor lines, so that
# every highlighter takes its usual paths and none meets the same line over and over.
python3 - "$input" <<'PY'
import random, sys
random.seed(17)
words = ["count", "buffer", "state", "node", "value", "index", "length", "total", "result", "entry"]
types = ["int", "unsigned long", "char *", "double", "struct node *", "size_t", "const char *"]
out, size, n = [], 0, 0
while size < 26 * 1000 * 1000:
    n += 1
    a, b = random.choice(words), random.choice(words)
    t = random.choice(types)
    block = f"""/* {a} of the {b}: keeps the {n} running {a}s in order.
   A block comment over two lines, with "quotes" & <angle brackets>. */
#define {a.upper()}_{n} {random.randint(0, 99999)}
#ifdef HAVE_{b.upper()}
static {t} {a}_{n}({t} {b}, int flags)
{{
    int i, {a} = 0x{random.randint(0, 0xFFFF):04X};
    double scale = {random.random():.6f}e-3;   // scaled later
    for (i = 0; i < {random.randint(1, 1000)}; ++i) {{
        if (flags & (1 << (i % 8)) && {a} != '\\n')
            {a} += i * {random.randint(2, 97)};
        else
            printf("%d: {b} \\"%s\\"\\n", i, "{a}");
    }}
    return ({t}){b};
}}
#endif
"""
    out.append(block)
    size += len(block)
open(sys.argv[1], "w").write("".join(out))
PY
size=$(stat -c %s "$input")

python3 - "$input" "$size" "$rounds" "$tool" "$work" <<'PY'
import os, resource, subprocess, sys
inp, size, rounds, tool, work = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
out = os.path.join(work, "out.html")
programs = [
    ("tintora-tool export", [tool, "export", "--format", "html", "--lang", "c", inp, "-o", out]),
    ("kate-syntax-highlighter", ["kate-syntax-highlighter", "-f", "html", "-s", "C", "-o", out, inp]),
    ("source-highlight", ["source-highlight", "-s", "c", "-f", "html", "-i", inp, "-o", out]),
]

def cpu_of_children():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime

# CPU time (user + system) of each run, so that other work on the machine weighs little; the
# programs take turns, round after round, so that a slow spell hits them alike.
best = {name: None for name, _ in programs}
outputs = {}
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for r in range(rounds):
    order = programs[r % len(programs):] + programs[:r % len(programs)]
    for name, cmd in order:
        before = cpu_of_children()
        p = subprocess.run(cmd, capture_output=True, env=env)
        spent = max(cpu_of_children() - before, 1e-6)
        if p.returncode != 0:
            sys.exit(f"{name} failed: {p.stderr.decode(errors='replace')[:500]}")
        outputs[name] = os.path.getsize(out)
        best[name] = spent if best[name] is None else min(best[name], spent)

mb = 1e6
print(f"input: {size / mb:.1f} MB of C, {rounds} rounds, best CPU time of each")
for name, _ in programs:
    print(f"{name:26s} {best[name]:8.2f} s  {size / best[name] / mb:8.1f} MB/s   output {outputs[name] / mb:7.1f} MB")
ours = size / best["tintora-tool export"]
fastest = max((size / best[n], n) for n, _ in programs if n != "tintora-tool export")
for name, _ in programs[1:]:
    print(f"ratio tintora / {name:24s} {ours / (size / best[name]):6.1f}")
print(f"fastest other: {fastest[1]}; tintora is {ours / fastest[0]:.1f} times its throughput (target 10)")
PY
