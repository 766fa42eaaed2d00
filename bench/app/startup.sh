#!/usr/bin/env bash
# Start-up benchmark: builds in Release, starts a virtual X display and the test sound server
# (reached through ALSA, as in the tests), and runs the editor program and a bare Qt window as
# fresh processes, in interleaved pairs (default 15). Prints each pair and the medians: time to
# map, peak memory with the audio start included, and the first preview after start.
#   bench/app/startup.sh [pairs [editor program]]
set -euo pipefail
pairs=${1:-15}
editor=${2:+$(realpath "$2")}
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build_dir=${ZB6_BENCH_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target zb6_startup_bench
bench=$PWD/$build_dir/bench/app/zb6_startup_bench

source scripts/test-services.sh
zb6_start_test_services

# The editor starts in the current folder and lists its wave files: give it a typical one. The
# first file is what the preview plays: 200 ms of 440 Hz at half scale, 16-bit mono 44.1 kHz.
samples=$(mktemp -d /tmp/zb6-bench-samples.XXXXXX)
# Qt wants a private runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/zb6-bench-runtime.XXXXXX)
# A data folder of its own: no unsaved changes a crashed editor of the user's kept are offered.
export XDG_DATA_HOME=$XDG_RUNTIME_DIR/data
trap 'rm -rf "$samples" "$XDG_RUNTIME_DIR"; zb6_stop_test_services' EXIT
for i in $(seq -w 1 24); do
  sox -n -r 44100 -c 1 -b 16 "$samples/sample$i.wav" synth 0.2 sine 440 vol 0.5
done

cd "$samples"
DISPLAY=$ZB6_TEST_DISPLAY QT_QPA_PLATFORM=xcb "$bench" "$pairs" ${editor:+"$editor"}
