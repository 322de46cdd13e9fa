#!/usr/bin/env bash
# Runs the search benchmarks and grep -F / grep -E on the same 100 MB of real English text (the
# system's licence texts, repeated, with the word searched for once at the very end) and prints
# the throughput of each and their ratios: the plain search through one block of memory (as
# tintora-tool find searches) and through the editor's text store, row by row, after loading the
# file as the editor does (forward, and backward from just before the word: grep has no
# backward search, so that line compares with its forward one).
# Usage: bench/search_vs_grep.sh [BUILD_DIR]   (default: build-bench, configured with
# -DTINTORA_BENCH=ON; the benchmark is built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
if [ ! -x "$build/bench/bench_search" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF \
    -DTINTORA_BENCH=ON >/dev/null
  cmake --build "$build" --target bench_search -j2 >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus.txt
word=xylophonic
pattern='[a-z]+ing[^a-z]'

python3 - "$corpus" "$word" <<'PY'
import glob, sys
path, word = sys.argv[1], sys.argv[2].encode()
seed = b""
for name in sorted(glob.glob("/usr/share/common-licenses/*") + glob.glob("/usr/share/doc/*/copyright")):
    try:
        with open(name, "rb") as f:
            seed += f.read()
    except OSError:
        pass
seed = seed.replace(word, b"")
size = 100_000_000
with open(path, "wb") as f:
    written = 0
    while written < size:
        part = seed[: size - written]
        f.write(part)
        written += len(part)
    f.write(b"\n" + word + b"\n")
PY

# The benchmark reads the corpus from the file, so grep reads exactly the same bytes.
TINTORA_SEARCH_CORPUS=$corpus "$build/bench/bench_search" \
  --benchmark_filter='BM_PlainSearch$|BM_PlainSearchIgnoreCase$|BM_PlainSearchTextStore$|BM_PlainSearchTextStoreBackward$|BM_RegexSearch$' \
  --benchmark_repetitions=5 --benchmark_format=json --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >/dev/null

python3 - "$work/bench.json" "$corpus" "$word" "$pattern" <<'PY'
import json, os, resource, subprocess, sys
bench, corpus, word, pattern = sys.argv[1:5]
size = os.path.getsize(corpus)
# Google Benchmark reports bytes per CPU second; grep is timed the same way (user + system time
# of the child), which keeps the ratio fair on a busy machine.
# Both sides take their best of five runs.
ours = {}
for b in json.load(open(bench))["benchmarks"]:
    if b.get("run_type") == "iteration":
        name = b.get("run_name", b["name"])
        ours[name] = max(ours.get(name, 0), b["bytes_per_second"])

def cpu_of_children():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime

def grep_rate(args):
    best = None
    for _ in range(5):
        before = cpu_of_children()
        out = subprocess.run(["grep"] + args + [corpus], capture_output=True, check=False)
        elapsed = max(cpu_of_children() - before, 1e-6)
        if out.returncode > 1:
            sys.exit("grep failed: " + out.stderr.decode())
        best = elapsed if best is None else min(best, elapsed)
    return size / best

mb = 1e6
print(f"text: {size / mb:.1f} MB")
for name, key, args in [("plain, memory", "BM_PlainSearch", ["-F", "-c", word]),
                        ("plain, text store", "BM_PlainSearchTextStore", ["-F", "-c", word]),
                        ("backward, text store", "BM_PlainSearchTextStoreBackward", ["-F", "-c", word]),
                        ("plain, ignoring case", "BM_PlainSearchIgnoreCase", ["-F", "-i", "-c", word]),
                        ("regular expression", "BM_RegexSearch", ["-E", "-c", pattern])]:
    g = grep_rate(args)
    peer = " ".join(a for a in args if a != "-c" and a.startswith("-"))
    print(f"{name:22s} tintora {ours[key] / mb:9.1f} MB/s   grep {peer:5s} {g / mb:9.1f} MB/s"
          f"   ratio {ours[key] / g:5.2f}")
PY
