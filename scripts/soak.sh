#!/usr/bin/env bash
# Soak: the game headless under random input across every scene for MINUTES of wall time (default 2).
# Fails on a crash, a sanitizer report, an error line, a non-finite number in the report or
# a leak (the live heap's floor over a round of scenes rising over 5 % past the warm-up
# rounds'). Uses the build in $WP_BUILD_DIR (default build/), building it if needed.
#   scripts/soak.sh [MINUTES] [extra soak_game options]
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-2}"
shift || true
BUILD_DIR="${WP_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --target soak_game -j "$(nproc)"

# A sanitizer report must end the run, not scroll past.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT
status=0
"$BUILD_DIR/soak_game" --minutes "$MINUTES" "$@" 2> >(tee "$LOG" >&2) || status=$?
wait
if grep -qE "runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer" "$LOG"; then
  echo "soak: a sanitizer reported a fault" >&2
  [ "$status" -eq 0 ] && status=1
fi
if [ "$status" -ne 0 ]; then
  echo "soak: FAILED (exit $status)" >&2
  exit "$status"
fi
