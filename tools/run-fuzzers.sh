#!/usr/bin/env bash
# Runs every fuzz_* target in BUILD_DIR for SECONDS each, seeded with the samples and the
# hostile seeds of make_fuzz_seeds, JOBS of them at a time (default: one per core; each fuzzer
# is a single process). Any crash, leak, out-of-bounds access or hang (a run over 10 s) fails
# the script.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-30}
jobs=${3:-${QM_FUZZ_JOBS:-$(nproc)}}
root=$(cd "$(dirname "$0")/.." && pwd)
fuzzers=$(find "$build/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ -n "$fuzzers" ] || { echo "no fuzz targets built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One fuzzer's run: its log, and "ok" or "failed" in NAME.result.
fuzz_one() {
  local f=$1 name corpus
  name=$(basename "$f")
  corpus="$work/$name"
  mkdir -p "$corpus"
  find "$root/samples" -type f ! -name '*.md' -size -4M -exec cp {} "$corpus/" \;
  # The hostile inputs found so far, made in code.
  if [ -x "$build/tools/fuzz/make_fuzz_seeds" ]; then "$build/tools/fuzz/make_fuzz_seeds" "$corpus"; fi
  if "$f" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -artifact_prefix="$work/$name-" -print_final_stats=1 >"$work/$name.log" 2>&1; then
    echo ok >"$work/$name.result"
  else
    echo failed >"$work/$name.result"
  fi
}

echo "fuzz: $(wc -w <<<"$fuzzers") targets, ${seconds}s each, $jobs at a time"
running=0
for f in $fuzzers; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$f" &
  running=$((running + 1))
done
wait

# The reports in the targets' order, whatever order they ended in.
passed=0
failed=""
for f in $fuzzers; do
  name=$(basename "$f")
  echo "== $name (${seconds}s)"
  if [ "$(cat "$work/$name.result" 2>/dev/null)" != ok ]; then
    tail -n 60 "$work/$name.log"
    mkdir -p "$root/fuzz-artifacts"
    cp "$work/$name"-* "$root/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz: $name failed (artifacts in fuzz-artifacts/)"
    failed="$failed $name"
    continue
  fi
  grep -E '^Done [0-9]+ runs' "$work/$name.log" || true
  passed=$((passed + 1))
done
# Every fuzzer runs even after one fails, so one run shows every finding.
if [ -n "$failed" ]; then
  echo "fuzz: $passed passed, failed:$failed"
  exit 1
fi
echo "fuzz: $passed passed, 0 failed"
