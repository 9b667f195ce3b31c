#!/usr/bin/env bash
# Makes the still-picture samples in samples/ from ImageMagick's built-in logo picture.
#   tools/still/make-samples.sh [BUILD_DIR]   (default build/release; the generator is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
[ -f "$build/build.ninja" ] || (cd "$root" && cmake --preset release >/dev/null)
cmake --build "$build" --target make_still_samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert logo: -resize 160x120 ppm:"$work/logo.ppm"
"$build/tools/still/make_still_samples" "$work/logo.ppm" "$root/samples" logo
