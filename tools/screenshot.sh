#!/usr/bin/env bash
# Renders the window under a virtual X server, opened in samples/ with one sample selected, into
# docs/screenshot.png (or the path given as the second argument).
#   tools/screenshot.sh [SAMPLE] [OUT.png]
# Builds the screenshot program in build/screenshot unless QM_BUILD_DIR names a build to use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sample="${1:-}"
out="$(realpath -m "${2:-$root/docs/screenshot.png}")"
build="${QM_BUILD_DIR:-$root/build/screenshot}"
if [ ! -x "$build/app/quillmoor-screenshot" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF \
    -DQM_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target quillmoor-screenshot -j 2
fi
if [ -z "$sample" ]; then
  # A picture that shows what the window is for: the first sample stream, else the first cel.
  sample="$(cd "$root/samples" && { ls | grep -i '\.str$'; ls | grep -i '\.cel$'; } | head -n 1 || true)"
fi
mkdir -p "$(dirname "$out")"
cd "$root/samples"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/app/quillmoor-screenshot" . ${sample:+"$sample"} "$out"
echo "$out"
