#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) and runs each for a while.
#   fuzz/run.sh [seconds per target, default 20] [regex of target names, default all]
# Each target keeps its growing corpus in build-fuzz/corpus/<target>; the seeds come from
# fuzz/make-seeds.sh. A crash stops the run with the fuzzer's report and a reproducer file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-20}
filter=${2:-.}
build_dir=${ZB6_FUZZ_BUILD_DIR:-build-fuzz}

scripts/ensure-packages.sh
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZB6_BUILD_TESTS=OFF -DZB6_BUILD_BENCHMARKS=OFF -DZB6_BUILD_FUZZERS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" \
  >/dev/null
cmake --build "$build_dir" --target zb6_fuzzers

seeds=$build_dir/seeds
rm -rf "$seeds"
fuzz/make-seeds.sh "$seeds"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
printf '%-24s %14s %10s %8s\n' target executions exec/s seconds
for fuzzer in "$build_dir"/fuzz/zb6_fuzz_*; do
  name=$(basename "$fuzzer")
  [[ $name =~ $filter ]] || continue
  corpus=$build_dir/corpus/$name
  mkdir -p "$corpus"
  log=$build_dir/$name.log
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
      -artifact_prefix="$build_dir/$name-" "$corpus" "$seeds/${name#zb6_fuzz_}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "error: $name failed (log: $log)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-24s %14s %10s %8s\n' "$name" "$runs" "$rate" "$seconds"
done
