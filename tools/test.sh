#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, its Debian
# package installed, the sanitizer build, and each fuzzer for a bounded time on a seed corpus of
# the samples.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# The Debian package, installed as a user would install it: both programs and the desktop entry.
(cd build/release && rm -f quillmoor_*.deb && cpack -G DEB >/dev/null)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ./build/release/quillmoor_*.deb >/dev/null
quillmoor-cli --version
# `video` runs the helper the package installs under libexec: the sample film exported with it.
video_out=$(mktemp -d)
quillmoor-cli video -o "$video_out/film.mkv" samples/mandelbrot-zoom.str 2>/dev/null
test -s "$video_out/film.mkv"
rm -rf "$video_out"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/run-fuzzers.sh build/fuzz "${QM_FUZZ_SECONDS:-30}"
