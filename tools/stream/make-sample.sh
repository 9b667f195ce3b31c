#!/usr/bin/env bash
# Makes samples/mandelbrot-zoom.str: FFmpeg's fractal zooming in encoded with its Cinepak encoder (one
# strip per frame, key frames every 12), wrapped into a 3DO stream with sound chunks between
# the frames. Usage: tools/stream/make-sample.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
tool="$build/tools/stream/make_stream_sample"
[ -x "$tool" ] || { echo "build make_stream_sample first ($tool)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -nostdin -y \
  -f lavfi -i "mandelbrot=size=240x176:rate=10:end_scale=0.6:end_pts=3.2" \
  -frames:v 32 -g 12 -c:v cinepak -max_strips 1 "$work/clip.avi"
"$tool" "$work/clip.avi" "$root/samples/mandelbrot-zoom.str" 10
