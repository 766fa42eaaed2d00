#!/usr/bin/env bash
# Starts the real program on the virtual X display and watches its window from the X server's
# side: it must be mapped at its final size (menu bar, the designed 597 x 403 area, status line)
# and keep it, instead of growing once it is on the screen.
#   window_size_test.sh <ZB6_editor binary> <CloseWindow binary> <WatchWindowSize binary>
set -euo pipefail

program=$1
close_window=$2
watch_size=$3
if [[ -z ${ZB6_TEST_DISPLAY:-} ]]; then
  echo "ZB6_TEST_DISPLAY is not set: run through ./test.sh, which starts Xvfb" >&2
  exit 1
fi
export DISPLAY=$ZB6_TEST_DISPLAY
title='ZB6edit by Weldrin'

work=$(mktemp -d /tmp/zb6-size.XXXXXX)
pid=""
watcher=""
cleanup() {
  for p in $pid $watcher; do
    if kill -0 "$p" 2>/dev/null; then kill "$p"; wait "$p" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

"$watch_size" "$title" >"$work/sizes" &
watcher=$!
for _ in $(seq 1 200); do
  grep -q '^watching$' "$work/sizes" && break
  sleep 0.05
done
grep -q '^watching$' "$work/sizes" || { echo "the watcher did not start" >&2; exit 1; }

(cd "$work" && QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  exec "$program") &
pid=$!
window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
  sleep 0.05
done
[[ -n $window ]] || { echo "no window titled '$title' appeared" >&2; exit 1; }
sleep 1  # what comes after the first paint: the icon, the status line's first text

"$close_window" "$window"
wait "$watcher" || true
watcher=""
wait "$pid" 2>/dev/null || true
pid=""

echo "the window as the X server saw it:"
sed 1d "$work/sizes"
mapfile -t lines < <(sed 1d "$work/sizes")
fail=0
if [[ ${#lines[@]} -ne 1 ]]; then
  echo "FAIL: the window changed its size after it was mapped" >&2
  fail=1
fi
if [[ ${lines[0]:-} =~ ^mapped\ ([0-9]+)x([0-9]+)$ ]]; then
  width=${BASH_REMATCH[1]}
  height=${BASH_REMATCH[2]}
  [[ $width == 597 ]] || { echo "FAIL: mapped $width wide, not 597" >&2; fail=1; }
  # A menu bar above the designed area and a status line below it, each at least 15 high.
  [[ $height -ge $((403 + 15 + 15)) ]] || { echo "FAIL: mapped $height high: no room for the menu bar and the status line" >&2; fail=1; }
else
  echo "FAIL: the window was not seen mapped" >&2
  fail=1
fi
exit $fail
