#!/usr/bin/env bash
# Starts the real program on the virtual X display, waits for its window, takes a screenshot,
# checks a few pixels and closes the window again.
#   smoke_test.sh <ZB6_editor binary> <CloseWindow binary> <folder for the screenshot>
set -euo pipefail

program=$1
close_window=$2
out_dir=$3
if [[ -z ${ZB6_TEST_DISPLAY:-} ]]; then
  echo "ZB6_TEST_DISPLAY is not set: run through ./test.sh, which starts Xvfb" >&2
  exit 1
fi
export DISPLAY=$ZB6_TEST_DISPLAY

work=$(mktemp -d /tmp/zb6-smoke.XXXXXX)
pid=""
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A start folder with a few samples, so the file list has something to show.
mkdir -p "$work/samples"
for name in bd01 sn_hard sn_soft hh_closed; do
  sox -n -r 22050 -c 1 -b 16 "$work/samples/$name.wav" synth 0.05 sine 440
done

# A kit file given on the command line, its samples in a folder beside it named as the last part
# of its sample directory; pad 1 gets a name of its own so the window shows it was opened.
mkdir -p "$work/kits/rock"
cp "$work/samples/"*.wav "$work/kits/rock/"
printf 'vst samples,\r\nrock,\r\nC:\\samples\\rock,\r\njorin vasko,\r\n\r\n%s\r\n%s\r\n\r\n-1\r\n' \
  "1,0,0,35,KICK,bd01.wav,0,127,0,0,0,0,0,0," "7,0,0,42,closeHH,hh_closed.wav,0,127,0,0,0,0,0,1," \
  > "$work/kits/rock.txt"

# Its own data folder: no unsaved changes a crashed editor of the user's kept are offered here.
(cd "$work/samples" && QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" \
   exec "$program" "$work/kits/rock.txt") &
pid=$!

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^ZB6edit by Weldrin$' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
  sleep 0.05
done
[[ -n $window ]] || { echo "no window titled 'ZB6edit by Weldrin' appeared" >&2; exit 1; }

shot="$out_dir/zb6edit-window.png"
client="$out_dir/zb6edit-client.png"
mkdir -p "$out_dir"
fail=0
check() {  # check <description> <actual> <expected>
  if [[ $2 == "$3" ]]; then echo "ok: $1 ($2)"; else echo "FAIL: $1: got $2, expected $3" >&2; fail=1; fi
}
rgb() {  # rgb <x> <y>: "r,g,b" of the screenshot's pixel
  convert "$shot" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}

# The designed client area (597 x 403, clGray at its left edge from top to bottom) sits under the
# menu bar and above the status line; every designed coordinate counts from its top left corner.
# capture: the window's screenshot, the client area's top and rows in it, the client area cut out.
capture() {
  import -window "$window" "$shot"
  read -r top rows < <(convert "$shot" -crop 1x+4+0 +repage txt:- | awk -F'[ ,:]+' '
    /^#/ { next }
    { grey = ($0 ~ /#808080/) }
    grey && start < 0 { start = $2 }
    grey && !done { run = $2 - start + 1 }
    !grey && start >= 0 && !done { done = 1 }
    BEGIN { start = -1 }
    END { print start, run }')
  if [[ $top -ge 0 ]]; then convert "$shot" -crop "597x403+0+$top" +repage "$client"; fi
}
# The dark pixels in the sound label's white box (the tab control at 288, 136; its panel at
# 8, 32; the label at 8, 40): pad 1's sample once the kit from the command line is open.
sample_text_pixels() {
  convert "$client" -crop 249x19+304+208 +repage -threshold 50% txt:- | grep -c '#000000' || true
}
# The kit opens after the first paint: the window is drawn once the sample's name shows there.
# At most 10 s; the checks below say what was missing.
for _ in $(seq 1 200); do
  capture
  [[ $rows == 403 && $(sample_text_pixels) -gt 20 ]] && break
  sleep 0.05
done

check "client area width" "$(identify -format '%w' "$shot")" "597"
check "client area height" "$rows" "403"
# The menu bar sits above the client area, the status line below it.
check "menu bar above the client area" "$([[ $top -ge 15 ]] && echo yes || echo "top $top")" "yes"
check "status line below the client area" \
  "$([[ $(identify -format '%h' "$shot") -ge $((top + 403 + 15)) ]] && echo yes || echo no)" "yes"
shot_full=$shot
shot=$client
check "window colour beside the buttons" "$(rgb 4 300)" "128,128,128"
# Pad 1 (8, 280; 65 x 33): its corner shows the window, its outer ring is a grey shade, its
# face is olive.
check "pad 1 corner" "$(rgb 8 280)" "128,128,128"
# From the top edge down at x = 30, the first pixel that is not the window's colour: the
# lowered outer ring, in shadow there.
ring=$(convert "$shot" -crop 1x10+30+280 +repage txt:- | grep -v -i -E '^#|#808080' | head -n1 |
       sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+)\).*/\1,\2,\3/')
IFS=, read -r r g b <<<"$ring"
check "pad 1 ring is grey" "$([[ -n $ring && $r == "$g" && $g == "$b" ]] && echo grey || echo "$ring")" "grey"
IFS=, read -r r g b <<<"$(rgb 24 296)"
check "pad 1 face is olive" "$([[ $r -gt $((b + 40)) && $g -gt $((b + 40)) ]] && echo olive || echo "$r,$g,$b")" "olive"
# The pad number display shows 01: the cell of the "1" (display at 522, 30; cell at 22, 4) has
# lit segments in lime, the cell of the "0" as well.
lit_one=$(convert "$shot" -crop 15x25+544+34 +repage txt:- | grep -c '#00FF00' || true)
lit_zero=$(convert "$shot" -crop 15x25+524+34 +repage txt:- | grep -c '#00FF00' || true)
check "display digit 1 lit" "$([[ $lit_one -gt 10 ]] && echo lit || echo "$lit_one pixels")" "lit"
check "display digit 0 has more lit pixels than 1" "$([[ $lit_zero -gt $lit_one ]] && echo yes || echo "$lit_zero vs $lit_one")" "yes"

# The kit from the command line is open: pad 1's sample shows in the sound label, in dark text.
text_pixels=$(sample_text_pixels)
check "the opened kit's sample in the sound label" "$([[ $text_pixels -gt 20 ]] && echo shown || echo "$text_pixels dark pixels")" "shown"
shot=$shot_full
# Close the window as a user would; an unchanged kit asks nothing, so the program ends.
"$close_window" "$window"
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program did not end after its window was closed" >&2
  fail=1
else
  wait "$pid" 2>/dev/null || true
  pid=""
fi
exit $fail
