#!/usr/bin/env bash
# Installs what is missing, builds, and shows the bundled samples: in the window when it is
# built, otherwise by converting them with quillmoor-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
# Only the two programs: the tests and benchmarks are tools/test.sh's business.
cmake --build --preset release -j "$(nproc)" --target quillmoor quillmoor-cli
if [ -x build/release/app/quillmoor ]; then
  cd samples && exec ../build/release/app/quillmoor
fi
out=build/release/sample-pictures
build/release/cli/quillmoor-cli convert-dir -o "$out" samples
echo "Pictures of the samples are in $out"
