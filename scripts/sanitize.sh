#!/usr/bin/env bash
# The sanitizer pass: the unit and scene tests built with clang and
# -fsanitize=address,undefined,float-cast-overflow (any report fails), in $WP_SAN_BUILD_DIR
# (default build-san). The same build carries the libFuzzer targets (WP_FUZZ) for scripts/fuzz.sh.
#   scripts/sanitize.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${WP_SAN_BUILD_DIR:-build-san}"
JOBS="$(nproc)"
# -O1 with line tables: reports name the line, the build stays quick.
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DWP_SANITIZE=ON -DWP_FUZZ=ON -DWP_TESTS=ON -DWP_BENCH=OFF -DWP_SOAK=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# Window tests need a GL driver, which is not built with the sanitizers: they run in the plain build.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 900 -L "unit|scene" "$@"
