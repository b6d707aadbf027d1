#!/usr/bin/env bash
# Installs what is missing, checks the formatting and that codes are written
# with their names, builds everything (tests, benchmarks and fuzz targets)
# with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test
scripts/check-format.sh
scripts/check-codes.pl

build=${TRV_TEST_BUILD:-build/test}
jobs=$(nproc)

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DTRV_SANITIZE=ON -DTRV_FUZZ=ON -DTRV_TESTS=ON -DTRV_BENCH=ON
fi
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
