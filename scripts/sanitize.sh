#!/usr/bin/env bash
# Builds the tests with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer and
# runs them: every test but the real program's smoke test; no benchmarks. The first report of
# either sanitizer fails its test.
#   scripts/sanitize.sh [gcc|clang] [ctest arguments...]      e.g. scripts/sanitize.sh clang -R Sound
# Build folder: build-asan (gcc, the default) or build-asan-clang. Leaks of the libraries the
# tests use, not of the project, are suppressed by scripts/sanitizers/lsan.supp.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

compiler=gcc
if [[ ${1:-} == gcc || ${1:-} == clang ]]; then
  compiler=$1
  shift
fi
flags="-O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
case $compiler in
  # gcc's uninitialised-use analysis misreads the sanitizers' instrumentation (false reports in
  # std::variant and std::string); the plain build keeps the warning.
  gcc) cc=gcc cxx=g++ build_dir=build-asan flags="$flags -Wno-maybe-uninitialized" ;;
  clang) cc=clang cxx=clang++ build_dir=build-asan-clang ;;
esac

scripts/ensure-packages.sh
CC=$cc CXX=$cxx cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DZB6_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

source scripts/test-services.sh
zb6_start_test_services
# The sanitised tests run several times slower: a longer timeout, and the sound server tests
# stay alone as in the plain run. Left out besides the real program's smoke test: the test of
# the application's last-resort handler, which throws through Qt's event delivery on purpose;
# Qt's own frames are built without clean-ups, so the event's data leaks there, which no control
# of ours does (each ends its handlers' exceptions before they reach Qt).
ctest --test-dir "$build_dir" --output-on-failure --timeout 1200 -j "$(nproc)" \
  -E '^(ZB6_editor\.SmokeUnderXvfb|controls\.ApplicationTest\.AnExceptionFromAnEventIsShownAndTheLoopCarriesOn)$' "$@"
