#!/usr/bin/env bash
# ./run.sh and ./package.sh build the whole program, not only the editor: what they name after
# --target must, in this build, link the editor, the MIDI module and the song renderer and write
# the demo grooves the Play menu lists. Ninja prints the commands from its build graph; nothing
# is built.
#   run_builds_test.sh <source folder> <build folder>
set -euo pipefail
src=$1
build=$2

fail=0
for script in run.sh package.sh; do
  targets=$(sed -n 's/^cmake --build "$build_dir" --target \(.*\)$/\1/p' "$src/$script")
  if [[ -z $targets ]]; then
    echo "FAIL: $script has no 'cmake --build \"\$build_dir\" --target ...' line" >&2
    fail=1
    continue
  fi
  # shellcheck disable=SC2086  # the targets are words
  commands=$(ninja -C "$build" -t commands $targets)
  for wanted in "-o src/app/ZB6_editor " "-o src/player/zb6_render_song " \
                "-o lib/zb6edit/zb6_midi_rtmidi.so " "zb6_make_demo_grooves $build/src/player/grooves"; do
    if ! grep -q -F -- "$wanted" <<<"$commands"; then
      echo "FAIL: $script builds '$targets', which does not run '... $wanted...'" >&2
      fail=1
    fi
  done
done
exit $fail
