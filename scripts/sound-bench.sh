#!/usr/bin/env bash
# Builds and runs the sound benchmarks against the test sound server (a PulseAudio null sink),
# and the kit player's, printing the median of each figure. Usage: scripts/sound-bench.sh [build folder]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${1:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target zb6_sound_bench zb6_player_bench
source scripts/test-services.sh
zb6_start_test_services
"$build_dir"/bench/platform/sound/zb6_sound_bench --benchmark_report_aggregates_only=true \
  --benchmark_filter="${ZB6_SOUND_BENCH_FILTER:-.}"
"$build_dir"/bench/player/zb6_player_bench --benchmark_report_aggregates_only=true \
  --benchmark_filter="${ZB6_PLAYER_BENCH_FILTER:-.}"
