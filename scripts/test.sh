#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Window tests run under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

BUILD_DIR="${WP_BUILD_DIR:-build}"
JOBS="$(nproc)"
WERROR=OFF
[ "${CI:-}" = "true" ] && WERROR=ON

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWP_WERROR="$WERROR" -DWP_TESTS=ON -DWP_BENCH=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
CTEST=(ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${CTEST[@]}" "$@"
else
  "${CTEST[@]}" "$@"
fi
