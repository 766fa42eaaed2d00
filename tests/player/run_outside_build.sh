#!/usr/bin/env bash
# Runs a test program from a copy in a fresh folder outside the build tree, as an installed
# program without its MIDI module would run.
#   run_outside_build.sh <test program> [arguments...]
set -euo pipefail
work=$(mktemp -d /tmp/zb6-outside.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
program=$work/bin/$(basename "$1")
cp "$1" "$program"
shift
"$program" "$@"
