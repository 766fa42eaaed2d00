#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, printing medians of repeated runs:
# the kit writer, saving a kit with its samples, the sample analysis, opening the kit overview, the
# raster canvas, the round button's rendering, the number display, the sample browser's lists over
# 20,000 files, the sound call and the kit player against the test sound server, and the
# editor's start-up.
#   bench/run.sh [benchmark regex]     e.g. bench/run.sh Hemisphere
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/ensure-packages.sh
build_dir=${ZB6_BENCH_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir"

source scripts/test-services.sh
zb6_start_test_services

filter=${1:-.}
for bench in kit/zb6_kit_bench kit/collect/zb6_kit_collect_bench analysis/zb6_analysis_bench \
             overview/zb6_overview_bench \
             platform/graphics/zb6_graphics_bench \
             hemisphere_button/zb6_hemisphere_render_bench segment_display/zb6_lcddisplay_bench \
             platform/toolkit/zb6_toolkit_bench platform/sound/zb6_sound_bench player/zb6_player_bench; do
  [[ $bench =~ $filter ]] || continue
  echo "== $bench"
  "$build_dir/bench/$bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    2>&1 | grep -E '^Benchmark|_median' || true
done
if [[ startup =~ $filter || $filter == . ]]; then
  echo "== editor start-up"
  ZB6_BENCH_BUILD_DIR=$build_dir bench/app/startup.sh 15 | tail -n 6
fi
