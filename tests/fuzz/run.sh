#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for FUZZ_SECONDS (default 60). Arguments name the targets to run (fuzz_regex ...);
# without any, all run one after another. Crash, leak and timeout files go to
# build-fuzz/artifacts/, which git ignores.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
# TINTORA_WERROR=ON in the environment turns warnings into errors (CI does).
werror=()
[ -n "${TINTORA_WERROR:-}" ] && werror=(-DTINTORA_WERROR="$TINTORA_WERROR")
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTORA_GUI=OFF -DTINTORA_TESTS=OFF -DTINTORA_FUZZ=ON "${werror[@]}" >/dev/null
cmake --build build-fuzz
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
if [ $# -gt 0 ]; then
  targets=()
  for name in "$@"; do targets+=("build-fuzz/tests/fuzz/$name"); done
else
  targets=(build-fuzz/tests/fuzz/fuzz_*)
fi
for target in "${targets[@]}"; do
  [ -x "$target" ] || { echo "no fuzzer $target" >&2; exit 1; }
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=tests/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$corpus" >"$artifacts/$name.log" 2>&1 || status=$?
  tail -n 12 "$artifacts/$name.log"
  rm -rf "$corpus"
  if [ "$status" -ne 0 ]; then
    echo "$name failed (exit $status); input and log in $artifacts/" >&2
    exit "$status"
  fi
done
