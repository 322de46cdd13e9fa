#!/bin/sh
# Rewrites the reference runs of the language samples (tests/languages/samples/*.runs) from the
# current scripts. Run it after changing a script, then read the difference before committing:
# the references are what the languages are meant to do, not merely what they did last.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build-test}" && pwd)
cmake --build "$build" --target tintora-tool
tool="$build/tools/tintora-tool"
cd "$root/tests/languages/samples"
for sample in *; do
  case "$sample" in *.runs|*.runs.new) continue ;; esac
  "$tool" runs "$sample" > "$sample.runs"
  rm -f "$sample.runs.new"
done
git -C "$root" status --short -- tests/languages/samples
