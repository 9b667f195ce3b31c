#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, its Debian
# package installed, the sanitizer build, and each fuzzer for a bounded time on a seed corpus of
# the samples. Each stage ends with a line saying how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
# CPU seconds used so far by this script and every command it waited for: on a shared machine
# the comparable figure, where the wall time depends on the other load.
cpu_seconds() {
  local stat
  read -ra stat </proc/$$/stat
  echo $(((stat[13] + stat[14] + stat[15] + stat[16]) / $(getconf CLK_TCK)))
}
started=$SECONDS
cpu_started=$(cpu_seconds)
stage_done() {
  local cpu
  cpu=$(cpu_seconds)
  echo "== $1 done in $(((SECONDS - started) / 60))m$(((SECONDS - started) % 60))s" \
    "($((cpu - cpu_started)) CPU seconds)"
  started=$SECONDS
  cpu_started=$cpu
}

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
stage_done "optimised build"
ctest --preset release -j "$jobs"
stage_done "optimised tests"

# The Debian package, installed as a user would install it: both programs and the desktop entry.
(cd build/release && rm -f quillmoor_*.deb && cpack -G DEB >/dev/null)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ./build/release/quillmoor_*.deb >/dev/null
quillmoor-cli --version
grep -q '^License: GPL-3.0-or-later$' /usr/share/doc/quillmoor/copyright
test -s /usr/share/man/man1/quillmoor-cli.1
test -s /usr/share/bash-completion/completions/quillmoor-cli
# `video` runs the helper the package installs under libexec: the sample film exported with it.
video_out=$(mktemp -d)
quillmoor-cli video -o "$video_out/film.mkv" samples/mandelbrot-zoom.str 2>/dev/null
test -s "$video_out/film.mkv"
rm -rf "$video_out"
stage_done "Debian package"

# One clang build with the sanitizers serves both the tests and the fuzzers.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
stage_done "sanitizer build"
# The sanitizer tests run beside the fuzzers: each fuzzer runs for a fixed time, and the tests,
# which wait on files and child programs much of theirs, take what the fuzzers leave (eleven
# fuzzers two at a time leave a core idle for the last round). Each reports in full.
asan_log=$(mktemp)
ctest --preset asan -j "$jobs" >"$asan_log" 2>&1 &
asan_tests=$!
fuzz_status=0
tools/run-fuzzers.sh build/asan "${QM_FUZZ_SECONDS:-30}" "$jobs" || fuzz_status=$?
tests_status=0
wait "$asan_tests" || tests_status=$?
cat "$asan_log"
rm -f "$asan_log"
stage_done "sanitizer tests and fuzzers"
[ "$fuzz_status" -eq 0 ] || { echo "fuzzers failed"; exit 1; }
[ "$tests_status" -eq 0 ] || { echo "sanitizer tests failed"; exit 1; }
