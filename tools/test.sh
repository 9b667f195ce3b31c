#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, the sanitizer
# build, and each fuzzer for a bounded time on a seed corpus of the samples.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
tools/run-fuzzers.sh build/fuzz "${QM_FUZZ_SECONDS:-30}"
