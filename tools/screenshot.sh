#!/usr/bin/env bash
# Renders the window under a virtual X server, opened on a copy of samples/ in a neutral folder
# (/tmp/3DO, so no path of the machine it runs on shows in the directory tree) with one sample
# selected, into docs/screenshot.png; the picture window zoomed on a cel into
# docs/picture-window.png, showing the folder's thumbnails into docs/thumbnails.png, and playing
# the sample stream with its transport bar into docs/film-playing.png.
#   tools/screenshot.sh [SAMPLE] [OUT.png] [CEL] [PICTURE_OUT.png]
# Builds the screenshot program in build/screenshot unless QM_BUILD_DIR names a build to use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sample="${1:-}"
out="$(realpath -m "${2:-$root/docs/screenshot.png}")"
cel="${3:-logo_8bpp_coded_packed.cel}"
picture_out="$(realpath -m "${4:-$root/docs/picture-window.png}")"
build="${QM_BUILD_DIR:-$root/build/screenshot}"
if [ ! -x "$build/app/quillmoor-screenshot" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF \
    -DQM_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target quillmoor-screenshot -j 2 >/dev/null
if [ -z "$sample" ]; then
  # A picture that shows what the window is for: the first sample stream, else the first cel.
  sample="$(cd "$root/samples" && { ls | grep -i '\.str$'; ls | grep -i '\.cel$'; } | head -n 1 || true)"
fi

# One run at a time owns the neutral folder.
exec 9>/tmp/3DO.lock
flock 9
folder=/tmp/3DO
rm -rf "$folder"
mkdir -p "$folder"
trap 'rm -rf "$folder"' EXIT
cp "$root"/samples/* "$folder"/
mkdir -p "$(dirname "$out")" "$(dirname "$picture_out")"
cd "$folder"
shoot() { xvfb-run -a -s "-screen 0 1024x768x24" "$build/app/quillmoor-screenshot" "$@"; }
shoot . ${sample:+"$sample"} "$out"
shoot --picture 4 . "$cel" "$picture_out"
docs="$(dirname "$picture_out")"
shoot --thumbnails . "$cel" "$docs/thumbnails.png"
film="$(ls | grep -i '\.str$' | head -n 1 || true)"
if [ -n "$film" ]; then shoot --play --picture 2 . "$film" "$docs/film-playing.png"; fi
echo "$out"
echo "$picture_out"
echo "$docs/thumbnails.png"
