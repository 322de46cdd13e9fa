#!/usr/bin/env bash
# Loads bad input end to end, through `tintora-tool stats` and through the editor control
# (bench_bad_input_open: first screen, Ctrl+End, a jump, a typed character), and prints one
# line per case and program. Every case must end in a whole text or in a clear error ("File
# '...' cannot be opened for reading", "Not enough memory for operation") with an empty, working
# control; never a crash, a hang (each run is cut off after 300 s) or a half-loaded text.
# The files are made in a temporary folder (about 1 GB at a time) and removed again.
# Usage: bench/bad_input.sh [BUILD_DIR]   (default build-bench, configured with -DTINTORA_BENCH=ON;
# the programs are built when missing). Exit status 1 when a case fails.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
if [ ! -x "$build/tools/tintora-tool" ] || [ ! -x "$build/bench/bench_bad_input_open" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF \
    -DTINTORA_BENCH=ON >/dev/null
  cmake --build "$build" --target tintora-tool bench_bad_input_open -j2 >/dev/null || exit 1
fi
tool=$(realpath "$build/tools/tintora-tool")
open=$(realpath "$build/bench/bench_bad_input_open")
work=$(mktemp -d)
writer=
trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; rm -rf "$work"' EXIT
failed=0

# Characters the store should hold for a file (CR LF and LF CR pairs count once), counted
# by the control program apart from the store.
expected_chars() { "$open" --count "$1"; }

# run LABEL LIMIT_KB KIND FILE: KIND exact (the whole file must load or fail clearly) or
# changing (the file changes while read: any consistent text or a clear error).
run() {
  local label=$1 limit=$2 kind=$3 file=$4
  local size; size=$(stat -c %s "$file" 2>/dev/null || echo 0)
  local want=-1
  [ "$kind" = exact ] && [ -f "$file" ] && want=$(expected_chars "$file")
  local ulim="ulimit -v unlimited"
  [ "$limit" != - ] && ulim="ulimit -v $limit"
  # stats
  local start end out err code rss verdict
  start=$(date +%s.%N)
  out=$( (eval "$ulim"; exec timeout 300 /usr/bin/time -f '%M' -o "$work/rss" "$tool" stats "$file") 2>"$work/err")
  code=$?
  end=$(date +%s.%N)
  err=$(grep -v '^Command exited' "$work/err" | head -c 200 | tr '\n' ' ')
  rss=$(tail -1 "$work/rss" 2>/dev/null)
  local chars; chars=$(echo "$out" | awk '/^characters/ {print $2}')
  if [ $code -eq 0 ] && { [ "$kind" = changing ] || [ "$chars" = "$want" ]; }; then
    verdict="ok: rows $(echo "$out" | awk '/^rows/ {print $2}'), characters $chars"
  elif [ $code -ne 0 ] && [ $code -lt 124 ] &&
       { [[ "$err" == *"cannot be opened for reading"* ]] || [[ "$err" == *"Not enough memory for operation"* ]]; }; then
    verdict="ok: clear error: $err"
  else
    verdict="FAILED (exit $code): characters ${chars:-?} of $want; $err"
    failed=1
  fi
  local peak="peak $(printf '%5.2f' "$(echo "${rss:-0} * 1024 / ($size + 1)" | bc -l)")x file"
  [ "$size" -lt 1000000 ] && peak="peak $(printf '%5.0f' "$(echo "${rss:-0} / 1024" | bc -l)") MB  "
  printf '%-44s %7.0f MB  stats    %6.2f s  %s  %s\n' "$label" "$(echo "$size / 1000000" | bc -l)" \
    "$(echo "$end - $start" | bc -l)" "$peak" "$verdict"
  # the control
  start=$(date +%s.%N)
  out=$( (eval "$ulim"; exec timeout 300 "$open" "$file") 2>"$work/err")
  code=$?
  end=$(date +%s.%N)
  err=$(head -c 200 "$work/err" | tr '\n' ' ')
  if [ $code -eq 0 ] || [ $code -eq 3 ] || { [ "$kind" = changing ] && [[ "$out" == *"control works"* ]]; }; then
    verdict="ok: $out"
  else
    verdict="FAILED (exit $code): $out $err"
    failed=1
  fi
  printf '%-44s %7.0f MB  control  %6.2f s  %s\n' "$label" "$(echo "$size / 1000000" | bc -l)" \
    "$(echo "$end - $start" | bc -l)" "$verdict"
}

f=$work/input
# One line of 1 GB.
head -c 1000000000 /dev/zero | tr '\0' 'x' >"$f"
run "one line of 1 GB" - exact "$f"
# Real text of 1 GB (the system's licence texts, repeated) under a 1.5 GB limit: it cannot fit.
python3 - "$f" <<'PY'
import glob, sys
seed = b""
for name in sorted(glob.glob("/usr/share/common-licenses/*") + glob.glob("/usr/share/doc/*/copyright")):
    try:
        seed += open(name, "rb").read()
    except OSError:
        pass
with open(sys.argv[1], "wb") as out:
    block = seed * max(1, (1 << 24) // len(seed))
    written = 0
    while written < 1_000_000_000:
        part = block[: 1_000_000_000 - written]
        out.write(part)
        written += len(part)
PY
run "1 GB of text, larger than the 1.5 GB allowed" $((1536 * 1024)) exact "$f"
rm -f "$f"
# 500 million empty lines: 72 bytes a row would be 36 GB; under a 4 GB limit.
head -c 500000000 /dev/zero | tr '\0' '\n' >"$f"
run "500 million empty lines, 4 GB limit" $((4 << 20)) exact "$f"
rm -f "$f"
# Random bytes.
head -c 100000000 /dev/urandom >"$f"
run "100 MB of random bytes" - exact "$f"
rm -f "$f"
# A file that shrinks while it is read: cut to 1 MB shortly after the load starts.
head -c 400000000 /dev/zero | tr '\0' 'a' | fold -w 79 >"$f"
(sleep 0.15; truncate -s 1000000 "$f") & writer=$!
run "400 MB cut to 1 MB while read" - changing "$f"
wait "$writer" 2>/dev/null; writer=
# A file that grows while it is read: appended to for two seconds.
head -c 100000000 /dev/zero | tr '\0' 'b' | fold -w 79 >"$f"
(end=$((SECONDS + 2)); while [ $SECONDS -lt $end ]; do head -c 4000000 /dev/zero | tr '\0' 'c' >>"$f"; done) & writer=$!
run "100 MB growing while read" - changing "$f"
wait "$writer" 2>/dev/null; writer=
rm -f "$f"
# A pipe: read to its end.
mkfifo "$work/fifo"
(for _ in 1 2; do head -c 50000000 /dev/zero | tr '\0' 'd' | fold -w 99 >"$work/fifo"; done) & writer=$!
run "a pipe, 50 MB, read twice" - changing "$work/fifo"
wait "$writer" 2>/dev/null; writer=
rm -f "$work/fifo"
# A missing file and a folder.
run "a missing file" - exact "$work/missing"
run "a folder" - exact "$work"
exit $failed
