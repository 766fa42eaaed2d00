#!/usr/bin/env bash
# Installs what is missing, builds the whole program (editor, MIDI module, demo grooves, song
# renderer) and starts the editor.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/ensure-packages.sh
build_dir=${ZB6_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target zb6_program

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "ZB6edit needs a graphical display, and none is set (DISPLAY is empty)." >&2
  echo "On a machine without a screen, run it on a virtual one:  xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec "$build_dir/src/app/ZB6_editor" "$@"
