#!/usr/bin/env bash
# Start-up benchmark of the editor: builds a Release build, starts a virtual X display and runs
# the window N times as fresh processes (default 21). Prints each run and the medians of the time
# until the first paint and of the peak resident memory at idle.
#   bench/app/startup.sh [runs]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build_dir=${ZB6_BENCH_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target zb6_startup_bench
bench=$PWD/$build_dir/bench/app/zb6_startup_bench

source scripts/test-services.sh
zb6_start_test_services

# The window starts in the current folder and lists its wave files: give it a typical one.
samples=$(mktemp -d /tmp/zb6-bench-samples.XXXXXX)
trap 'rm -rf "$samples"; zb6_stop_test_services' EXIT
for i in $(seq -w 1 24); do
  sox -n -r 44100 -c 1 -b 16 "$samples/sample$i.wav" synth 0.01 sine 440
done

cd "$samples"
DISPLAY=$ZB6_TEST_DISPLAY QT_QPA_PLATFORM=xcb "$bench" "${1:-21}"
