#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

BUILD_DIR="${WP_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWP_TESTS=OFF -DWP_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target wreckpark
exec "$BUILD_DIR/wreckpark" "$@"
