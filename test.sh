#!/usr/bin/env bash
# Builds Tintora with its tests into build-test/ and runs them all. Arguments are passed to CMake
# (CI adds -DTINTORA_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTORA_TESTS=ON "$@" >/dev/null
cmake --build build-test
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
