#!/usr/bin/env bash
# Makes the benchmark's clip of natural content: ImageMagick's built-in photograph of a rose,
# scaled up, then panned and zoomed by FFmpeg into 320 x 240 Cinepak frames (one strip, a key
# frame every 12). Synthetic clips (test patterns, fractals) flatter a decoder.
# Usage: make-photo-clip.sh OUT.avi FRAMES
set -euo pipefail
out=${1:?output .avi}
frames=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert rose: -filter Lanczos -resize 1280x832! -unsharp 0x2 "$work/rose.png"
ffmpeg -hide_banner -loglevel error -nostdin -y -loop 1 -i "$work/rose.png" \
  -vf "zoompan=z='1.1+0.005*on':x='(iw-iw/zoom)*on/${frames}':y='(ih-ih/zoom)/2':d=1:s=320x240:fps=10" \
  -frames:v "$frames" -g 12 -c:v cinepak -max_strips 1 "$out"
