#!/usr/bin/env bash
# Installs what is missing, builds, and shows the bundled samples: in the window when it is
# built, otherwise by converting them with quillmoor-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/app/quillmoor ]; then
  cd samples && exec ../build/release/app/quillmoor
fi
out=build/release/sample-pictures
mkdir -p "$out"
build/release/cli/quillmoor-cli convert-dir samples
mv samples/*.bmp "$out"/ 2>/dev/null || true
echo "Pictures of the samples are in $out"
