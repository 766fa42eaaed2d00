#!/usr/bin/env bash
# The editor's sound beside its peers, in one run, on servers of its own: a JACK server (dummy
# backend) for the MIDI, the test PulseAudio server with its null sink for the sound.
#   - MIDI note -> first sample at the sink: the engine (on PulseAudio, through RtMidi's JACK
#     input, as the editor hears a controller) beside fluidsynth -a pulseaudio -m jack, and the
#     ratio;
#   - preview click -> first sample at the sink, beside paplay (bench/platform/sound);
#   - idle: the editor's and the sound server's share of a core over 10 s with nothing playing
#     (after the 5 s of quiet that make the engine cork its stream), and the first note after it.
# Usage: bench/sound/engine-vs-peers.sh [build folder]   (figures are medians)
# Needs fluidsynth and its General MIDI sound font (Debian timgm6mb-soundfont).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build_dir=${1:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target zb6_peer_latency zb6_sound_bench ZB6_editor >/dev/null
source scripts/test-services.sh
zb6_start_test_services

jack_name="zb6bench$$"
export JACK_DEFAULT_SERVER=$jack_name JACK_NO_AUDIO_RESERVATION=1
jackd -r -n "$jack_name" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack_pid=$!
fluid_pid=""
editor_pid=""
# Every process started here is ended here, whatever failed before.
cleanup() {
  set +e
  [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  [[ -n $fluid_pid ]] && kill "$fluid_pid" 2>/dev/null && wait "$fluid_pid" 2>/dev/null
  kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
  zb6_stop_test_services
  return 0
}
trap cleanup EXIT
for _ in $(seq 1 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.05; done
jack_lsp >/dev/null 2>&1 || { echo "error: the JACK dummy server did not start" >&2; exit 1; }

soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
# fluidsynth runs while its shell's input stays open: a fifo this script holds.
fifo="$zb6_services_dir/fluidsynth.in"
mkfifo "$fifo"
fluidsynth -a pulseaudio -m jack -q "$soundfont" <"$fifo" >/dev/null 2>&1 &
fluid_pid=$!
exec 7>"$fifo"
for _ in $(seq 1 100); do jack_lsp 2>/dev/null | grep -q '^fluidsynth' && break; sleep 0.05; done

echo "== MIDI note to the sink"
ZB6_SOUND_OUTPUT=pulse "$build_dir"/bench/sound/zb6_peer_latency 15

echo "== Preview to the sink, beside paplay"
ZB6_SOUND_OUTPUT=pulse "$build_dir"/bench/platform/sound/zb6_sound_bench \
  --benchmark_report_aggregates_only=true --benchmark_filter='PlayToFirstSample|Paplay' 2>/dev/null |
  grep -E '_median'

echo "== Idle: share of a core over 10 s, nothing playing"
exec 7>&-
kill "$fluid_pid" 2>/dev/null
wait "$fluid_pid" 2>/dev/null || true
fluid_pid=""
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
DISPLAY=$ZB6_TEST_DISPLAY QT_QPA_PLATFORM=xcb ZB6_SOUND_OUTPUT=pulse "$build_dir"/src/app/ZB6_editor \
  >/dev/null 2>&1 &
editor_pid=$!
sleep 9  # the window up, the output opened after its first paint, then 5 s of quiet
hz=$(getconf CLK_TCK)
e0=$(ticks "$editor_pid") p0=$(ticks "$zb6_pulse_pid")
sleep 10
e1=$(ticks "$editor_pid") p1=$(ticks "$zb6_pulse_pid")
awk -v e=$((e1 - e0)) -v p=$((p1 - p0)) -v hz="$hz" \
  'BEGIN { printf "  editor %.2f %%, sound server %.2f %%\n", 100 * e / hz / 10, 100 * p / hz / 10 }'
