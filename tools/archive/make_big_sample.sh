#!/usr/bin/env bash
# Packs the other sample files into samples/samples.big, a BIG archive to try listing and
# extraction on. Members are taken in name order and skipped when they would take the archive
# past about 1 MB. Usage: tools/archive/make_big_sample.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
out=$root/samples/samples.big
limit=$((1000 * 1000))

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" -j2 make_big_sample >/dev/null

members=()
total=0
while IFS= read -r -d '' f; do
  size=$(stat -c %s "$f")
  # Index record (12 bytes) plus the member itself.
  if [ $((16 + total + 12 + size)) -le $limit ]; then
    members+=("$f")
    total=$((total + 12 + size))
  else
    echo "skipped (too large for the sample archive): $(basename "$f")"
  fi
done < <(find "$root/samples" -maxdepth 1 -type f ! -name '*.big' ! -name '*.md' ! -name '.*' \
           -print0 | sort -z)

[ ${#members[@]} -gt 0 ] || { echo "no sample files to pack"; exit 1; }
"$build/tools/archive/make_big_sample" "$out" "${members[@]}"
for i in "${!members[@]}"; do echo "  samples.big.big$i: $(basename "${members[$i]}")"; done
