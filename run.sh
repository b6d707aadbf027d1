#!/usr/bin/env bash
# Installs what is missing, makes an optimised build and starts the program.
# Usage: ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build=build/release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRV_TESTS=OFF -DTRV_BENCH=ON
fi
cmake --build "$build" -j "$(nproc)" --target trivarium
exec "$build/trivarium" "$@"
