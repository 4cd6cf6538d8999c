#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each (default 60) from a clang build with WP_FUZZ=ON
# ($WP_FUZZ_BUILD_DIR, default build-san). Seeds: fuzz/regressions/<target>/ and the target's asset
# folders; the growing corpus stays in the build folder. A crash fails the run and its input is
# copied into fuzz/regressions/<target>/, which the normal suite replays (fuzz_replay.<target>) once
# committed.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD_DIR="${WP_FUZZ_BUILD_DIR:-build-san}"
LIST="$BUILD_DIR/fuzz/targets.txt"
if [ ! -f "$LIST" ]; then
  echo "fuzz: no $LIST; configure $BUILD_DIR with CC=clang CXX=clang++ -DWP_FUZZ=ON" >&2
  exit 2
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
failed=0
printf '%-12s %12s %10s %8s\n' target executions exec/s crashes > "$BUILD_DIR/fuzz/summary.txt"
while read -r name seeds; do
  [ -n "$name" ] || continue
  corpus="$BUILD_DIR/fuzz/corpus/$name"
  crashes="$BUILD_DIR/fuzz/crashes/$name"
  rm -rf "$crashes"  # earlier runs' finds are already in fuzz/regressions/
  mkdir -p "$corpus" "$crashes"
  existing=()
  for s in $seeds; do [ -d "$s" ] && existing+=("$s"); done
  log="$BUILD_DIR/fuzz/$name.log"
  status=0
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: a runaway allocation is a finding too.
  "$BUILD_DIR/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${existing[@]}" > "$log" 2>&1 || status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-12s %12s %10s %8s\n' "$name" "${execs:-0}" "${rate:-0}" "$found" >> "$BUILD_DIR/fuzz/summary.txt"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    mkdir -p "fuzz/regressions/$name"
    for f in "$crashes"/*; do [ -f "$f" ] && cp "$f" "fuzz/regressions/$name/"; done
    echo "fuzz: $name failed (exit $status); inputs copied to fuzz/regressions/$name/. Last lines:" >&2
    tail -30 "$log" >&2
  fi
done < "$LIST"
cat "$BUILD_DIR/fuzz/summary.txt"
exit "$failed"
