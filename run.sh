#!/usr/bin/env bash
# Builds a release build of Tintora into build/ and starts it: ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORA_TESTS=OFF >/dev/null
cmake --build build --target tintora
exec build/tintora "$@"
