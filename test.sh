#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (ctest) with the services they need
# (a virtual X display and a PulseAudio server with a null sink). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/ensure-packages.sh
build_dir=${ZB6_BUILD_DIR:-build}
# CI sets Release (-O3 warns where -O2 does not), so one build serves both the tests and that check.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${ZB6_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build_dir"

source scripts/test-services.sh
zb6_start_test_services
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)" "$@"
