#!/usr/bin/env bash
# The editor's live sound beside its peers', in one run, measured the same way from outside:
# MIDI note to first sample at the sink (PulseAudio, and JACK in frames), preview key to first
# sample beside paplay, idle CPU of the program and of its sound server, the longest silence in
# a sustained tone under load, and the memory with a kit open and a groove playing.
#   bench/sound/latency-vs-peers.sh [build folder]      (default build-release)
#   ZB6_EDITOR=path/to/ZB6_editor bench/sound/latency-vs-peers.sh   another build's editor
# See bench/sound/README.md.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build_dir=${1:-${ZB6_BENCH_BUILD_DIR:-build-release}}
notes=${ZB6_BENCH_NOTES:-15}
gap_ms=400
# A folder already configured keeps its build type.
[[ -f $build_dir/CMakeCache.txt ]] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target ZB6_editor zb6_midi_rtmidi zb6_latency_probe >/dev/null
probe=$PWD/$build_dir/bench/sound/zb6_latency_probe
editor=$(realpath "${ZB6_EDITOR:-$build_dir/src/app/ZB6_editor}")

source scripts/test-services.sh
zb6_start_test_services
work=$(mktemp -d /tmp/zb6-latency-bench.XXXXXX)
pids=()  # every process of ours still to stop, by id
jackd_pid=""
cleanup() {
  local pid
  # Every step runs, whatever fails before it.
  set +e
  # The JACK server first, with SIGTERM, on which it leaves JACK's registry (SIGINT is ignored by
  # a background job): a client that vanishes while the server writes to it can end the server
  # with SIGPIPE, and its place in the registry then stays taken.
  if [[ -n $jackd_pid ]]; then kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # Still there after all (seen with the editor and fluidsynth as clients): a server of the same
  # name with no clients takes the place back and gives it up as it ends.
  if [[ -n $jackd_pid ]] && grep -qa "jack-0:$JACK_DEFAULT_SERVER:" /dev/shm/jack-shm-registry 2>/dev/null; then
    jackd -n "$JACK_DEFAULT_SERVER" -d dummy >/dev/null 2>&1 &
    jackd_pid=$!
    for _ in $(seq 1 100); do
      jack_lsp >/dev/null 2>&1 && break
      kill -0 "$jackd_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null || true
  fi
  zb6_stop_test_services
  # ZB6_BENCH_KEEP=1 keeps the logs and files of the run.
  if [[ -n ${ZB6_BENCH_KEEP:-} ]]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
stop() {  # stop <pid>: one of ours, now
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local kept=() pid
  for pid in "${pids[@]}"; do [[ $pid == "$1" ]] || kept+=("$pid"); done
  pids=("${kept[@]}")
}
say() { echo "== $*" >&2; }

# A JACK server of our own with the dummy backend, under the first of a few names of ours that
# is free: a name JACK's registry still holds from a run that was killed is taken back so, where a
# new name each run would fill the registry's eight places.
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jack_rate=48000 jack_period=128
for slot in 1 2 3 4 5 6; do
  export JACK_DEFAULT_SERVER=zb6bench$slot
  jackd -n "$JACK_DEFAULT_SERVER" -t 2000 -d dummy -r $jack_rate -p $jack_period >"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  for _ in $(seq 1 100); do
    jack_lsp >/dev/null 2>&1 && break
    kill -0 "$jackd_pid" 2>/dev/null || break
    sleep 0.05
  done
  jack_lsp >/dev/null 2>&1 && break
  kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null || true; jackd_pid=""
done
[[ -n $jackd_pid ]] || { echo "error: jackd did not start:" >&2; cat "$work/jackd.log" >&2; exit 1; }

# The samples. Pad 1 holds a 20 s tone (key 35), pads 2-18 a 0.1 s click each (keys 36-52),
# each its own file, starting at once at 0.7 of full scale: 16-bit mono 44.1 kHz.
kit=$work/kits/bench
mkdir -p "$kit" "$work/list" "$work/sf2" "$work/home/.config/ZB6edit"
sox -n -r 44100 -c 1 -b 16 "$kit/tone.wav" synth 20 sine 440 vol 0.5
lines=("1,0,0,35,tone,tone.wav,0,127,0,0,0,0,0,0,")
sfz="<region> sample=tone.wav lokey=35 hikey=35 pitch_keycenter=35 loop_mode=one_shot"$'\n'
for pad in $(seq 2 18); do
  name=$(printf 'click%02d' "$pad") key=$((34 + pad))
  sox -n -r 44100 -c 1 -b 16 "$kit/$name.wav" synth 0.1 square $((400 + 40 * pad)) vol 0.7 fade 0 0.1 0.09
  lines+=("$pad,0,0,$key,$name,$name.wav,0,127,0,0,0,0,0,0,")
  sfz+="<region> sample=$name.wav lokey=$key hikey=$key pitch_keycenter=$key loop_mode=one_shot"$'\n'
done
{ printf 'vst samples,\r\nbench,\r\nC:\\samples\\bench,\r\nbench,\r\n\r\n'
  printf '%s\r\n' "${lines[@]}"
  printf '\r\n-1\r\n'; } >"$work/kits/bench.txt"
# The editor's file list: 40 clicks, for the preview's arrow key to step through.
for i in $(seq -w 1 40); do cp "$kit/click02.wav" "$work/list/p$i.wav"; done
# The same samples as a SoundFont for fluidsynth, by Polyphone from an SFZ of the same regions.
printf '%s' "$sfz" >"$kit/bench.sfz"
QT_QPA_PLATFORM=offscreen timeout 60 polyphone -1 -i "$kit/bench.sfz" -d "$work/sf2" -o bench \
  >"$work/polyphone.log" 2>&1 || { cat "$work/polyphone.log" >&2; exit 1; }
sf2=$work/sf2/bench.sf2
[[ -s $sf2 ]] || { echo "error: Polyphone made no SoundFont" >&2; exit 1; }
# And as a DrumGizmo kit of one instrument, the click of key 36, with its MIDI map.
cat >"$kit/drumgizmo.xml" <<'XML'
<?xml version='1.0' encoding='UTF-8'?>
<drumkit version="2.0" name="bench" samplerate="44100">
  <channels><channel name="out"/></channels>
  <instruments>
    <instrument name="click" file="click.xml"><channelmap in="out" out="out" main="true"/></instrument>
  </instruments>
</drumkit>
XML
cat >"$kit/click.xml" <<'XML'
<?xml version='1.0' encoding='UTF-8'?>
<instrument version="2.0" name="click">
  <samples>
    <sample name="click-1" power="1"><audiofile channel="out" file="click02.wav" filechannel="1"/></sample>
  </samples>
</instrument>
XML
printf '<?xml version="1.0" encoding="UTF-8"?>\n<midimap><map note="36" instr="click"/></midimap>\n' \
  >"$kit/midimap.xml"
sample_bytes=0  # the kit's samples as 32-bit float in their own channels
for f in "$kit"/*.wav; do
  sample_bytes=$((sample_bytes + $(soxi -s "$f") * $(soxi -c "$f") * 4))
done

# The measuring client: MIDI outputs to_zb6, to_fluidsynth and to_drumgizmo, a JACK recorder, the sink's
# recorder. It answers each command with "result ..." lines and "end".
coproc PROBE { DISPLAY=$ZB6_TEST_DISPLAY exec "$probe" to_zb6 to_fluidsynth to_drumgizmo 2>>"$work/probe.log"; }
pids+=("$PROBE_PID")
read -r -t 10 ready <&"${PROBE[0]}" || true
[[ ${ready:-} == ready ]] || { echo "error: the probe did not start:" >&2; cat "$work/probe.log" >&2; exit 1; }
ask() {  # ask <command...>: its result lines, without "result "
  echo "$*" >&"${PROBE[1]}"
  local line
  while read -r -t 120 line <&"${PROBE[0]}"; do
    [[ $line == end ]] && return 0
    [[ $line == result\ * ]] && echo "${line#result }"
  done
  echo "error: the probe did not answer \"$*\":" >&2; cat "$work/probe.log" >&2; return 1
}

# CPU time of a process so far, in clock ticks (utime + stime of /proc/PID/stat, its ended
# threads included).
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
idle_shares() {  # idle_shares <seconds> <pid>...: each one's share of a core in %, over the time
  local seconds=$1 pid before=() after=() i=0; shift
  for pid in "$@"; do before+=("$(ticks "$pid")"); done
  sleep "$seconds"
  for pid in "$@"; do after+=("$(ticks "$pid")"); done
  for pid in "$@"; do
    awk -v a="${before[$i]}" -v b="${after[$i]}" -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
      'BEGIN { printf "%.2f\n", 100 * (b - a) / hz / s }'
    i=$((i + 1))
  done
}
# Resident memory in MB, and of it the private anonymous part (heap, decoded samples): the rest is
# code and shared mappings, JACK's shared memory among them.
rss_mb() { awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } END { printf "%.1f (%.1f)", r / 1024, a / 1024 }' "/proc/$1/status"; }

fluid_in=$work/fluid.in  # fluidsynth's shell reads this and ends when it closes
mkfifo "$fluid_in"
start_fluidsynth() {  # start_fluidsynth <audio driver>: sets fluid_pid
  fluidsynth -a "$1" -m jack -R 0 -C 0 -o audio.jack.autoconnect=0 "$sf2" <"$fluid_in" \
    >"$work/fluidsynth-$1.log" 2>&1 &
  fluid_pid=$!
  pids+=("$fluid_pid")
  exec 4>"$fluid_in"
  local n
  for _ in $(seq 1 100); do
    n=$(ask connect-midi to_fluidsynth '^fluidsynth')
    [[ $n -gt 0 ]] && return 0
    sleep 0.05
  done
  echo "error: fluidsynth -a $1 opened no JACK MIDI input:" >&2; cat "$work/fluidsynth-$1.log" >&2; exit 1
}
stop_fluidsynth() { exec 4>&-; stop "$fluid_pid"; }
start_drumgizmo() {  # start_drumgizmo <output engine: alsa|jackaudio>: sets drumgizmo_pid
  drumgizmo -i jackmidi -I midimap="$kit/midimap.xml" -o "$1" "$kit/drumgizmo.xml" \
    >"$work/drumgizmo-$1.log" 2>&1 </dev/null &
  drumgizmo_pid=$!
  pids+=("$drumgizmo_pid")
  for _ in $(seq 1 100); do
    [[ $(ask connect-midi to_drumgizmo '^DrumGizmo:') -gt 0 ]] && { sleep 0.5; return 0; }
    sleep 0.05
  done
  echo "error: DrumGizmo -o $1 opened no JACK MIDI input:" >&2; cat "$work/drumgizmo-$1.log" >&2; exit 1
}

# The editor with a home of its own whose settings choose the probe's port as MIDI input, the
# kit opened, the list of clicks as its folder. Sets editor_pid and window.
printf '[midi]\ninputPort=jack, zb6probe:to_zb6\n' >"$work/home/.config/ZB6edit/ZB6edit.conf"
# The editor's JACK clients: its output's ZB6edit and its MIDI input's ZB6edit MIDI (builds from
# before the MIDI client had a name of its own asked both for ZB6edit, and got ZB6edit-01 for one).
zb6_client='^ZB6edit[^:]*:'
start_editor() {  # start_editor <ZB6_SOUND_OUTPUT> <seconds to wait for a midi_in port>
  (cd "$work/list" && exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
     XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/home/runtime" \
     ZB6_SOUND_OUTPUT="$1" QT_QPA_PLATFORM=xcb DISPLAY="$ZB6_TEST_DISPLAY" \
     "$editor" "$work/kits/bench.txt") >"$work/editor-$1.log" 2>&1 &
  editor_pid=$!
  pids+=("$editor_pid")
  window=""
  for _ in $(seq 1 200); do
    window=$(DISPLAY=$ZB6_TEST_DISPLAY xdotool search --onlyvisible --pid "$editor_pid" --name '^ZB6edit' 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && break
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n $window ]] || { echo "error: the editor's window did not appear:" >&2; cat "$work/editor-$1.log" >&2; exit 1; }
  # Its own JACK MIDI input if it has one, else the remembered port it reopens.
  local _
  for _ in $(seq 1 $(($2 * 20))); do jack_lsp | grep -qE "${zb6_client}midi_in\$" && break; sleep 0.05; done
  if jack_lsp | grep -qE "${zb6_client}midi_in\$" && [[ $(ask connect-midi to_zb6 "${zb6_client}midi_in\$") -gt 0 ]]; then
    # The remembered port may still be reopened after this: its connection is cut again, so that
    # each note reaches the editor once.
    sleep 2
    ask connect-midi to_zb6 "${zb6_client}midi_in\$" >/dev/null
    editor_midi="its JACK port midi_in"
  elif [[ $(ask wait-connected to_zb6 15) == "to_zb6 yes" ]]; then
    editor_midi="the remembered MIDI port (JACK)"
  else
    echo "error: the editor did not connect to the MIDI port:" >&2; cat "$work/editor-$1.log" >&2; exit 1
  fi
  sleep 1  # the kit decoded and the stream running
}

field() { awk -v n="$2" '{ print $n }' <<<"$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
anon() { sed -E 's/.*\(([0-9.]+)\)/\1/' <<<"$1"; }

say "fluidsynth -a pulseaudio -m jack alone, idle 10 s"
start_fluidsynth pulseaudio
sleep 1
read -r fluid_idle server_idle_fluid < <(idle_shares 10 "$fluid_pid" "$zb6_pulse_pid" | paste -sd' ')

say "ZB6edit (ZB6_SOUND_OUTPUT=pulse) added, idle 10 s"
start_editor pulse 1
say "  MIDI through $editor_midi"
read -r zb6_idle server_idle_both < <(idle_shares 10 "$editor_pid" "$zb6_pulse_pid" | paste -sd' ')
server_idle_zb6=$(awk -v a="$server_idle_both" -v b="$server_idle_fluid" 'BEGIN { printf "%.2f", a - b }')
zb6_rss_idle=$(rss_mb "$editor_pid") fluid_rss_idle=$(rss_mb "$fluid_pid")

say "DrumGizmo -i jackmidi -o alsa added (ALSA's default device: the pulse plugin)"
start_drumgizmo alsa
say "$notes notes each, interleaved, to the PulseAudio sink"
pulse=$(ask pulse-notes "$notes" $gap_ms 36 to_zb6 to_fluidsynth to_drumgizmo)
echo "$pulse" >"$work/pulse.txt"
zb6_pulse=$(grep '^to_zb6 ' <<<"$pulse") fluid_pulse=$(grep '^to_fluidsynth ' <<<"$pulse")
drumgizmo_pulse=$(grep '^to_drumgizmo ' <<<"$pulse")
stop "$drumgizmo_pid"

say "$notes previews (Down in the file list) and $notes paplay runs, interleaved"
preview=$(ask preview "$notes" $gap_ms "$window" "$work/list/p01.wav")
zb6_preview=$(grep '^editor ' <<<"$preview") paplay_preview=$(grep '^paplay ' <<<"$preview")

# Under load: the program and the sound server on two CPUs beside two busy loops.
cpus=$(( $(nproc) - 2 )),$(( $(nproc) - 1 ))
all_cpus=0-$(( $(nproc) - 1 ))
groove() {  # groove <pid> <port>: the result line; the program's RSS 10 s in goes to rss.txt
  # (not in a subshell: the busy loops must be known to the cleanup)
  taskset -a -p -c "$cpus" "$1" >/dev/null
  taskset -a -p -c "$cpus" "$zb6_pulse_pid" >/dev/null
  local busy=() b
  for _ in 1 2; do taskset -c "$cpus" bash -c 'while :; do :; done' & busy+=($!); pids+=($!); done
  (sleep 10; rss_mb "$1") >"$work/rss.txt" &
  local rss_pid=$!
  ask groove 15 "$2" 35 $(seq 36 52)
  wait "$rss_pid" || true
  for b in "${busy[@]}"; do stop "$b"; done
  taskset -a -p -c "$all_cpus" "$1" >/dev/null
  taskset -a -p -c "$all_cpus" "$zb6_pulse_pid" >/dev/null
}
say "tone + 16ths at 180 BPM for 15 s, ZB6edit and the server on CPUs $cpus beside two busy loops"
groove "$editor_pid" to_zb6 >"$work/groove.txt"
zb6_groove=$(cat "$work/groove.txt")
zb6_rss_groove=$(cat "$work/rss.txt")
say "the same for fluidsynth"
groove "$fluid_pid" to_fluidsynth >"$work/groove.txt"
fluid_groove=$(cat "$work/groove.txt")
fluid_rss_groove=$(cat "$work/rss.txt")
stop "$editor_pid"
stop_fluidsynth
# Its JACK clients gone, so that the next editor's get their own names.
for _ in $(seq 1 100); do jack_lsp | grep -qE "$zb6_client" || break; sleep 0.05; done

say "JACK: ZB6edit with ZB6_SOUND_OUTPUT=jack, fluidsynth -a jack -m jack"
start_editor jack 5
zb6_jack_ports=0
for _ in $(seq 1 20); do
  zb6_jack_ports=$(ask connect-audio "$zb6_client")
  [[ $zb6_jack_ports -gt 0 ]] && break
  sleep 0.1
done
start_fluidsynth jack
fluid_jack_ports=$(ask connect-audio '^fluidsynth')
[[ $fluid_jack_ports -gt 0 ]] || { echo "error: fluidsynth -a jack has no audio output" >&2; exit 1; }
start_drumgizmo jackaudio
[[ $(ask connect-audio '^DrumGizmo:') -gt 0 ]] || { echo "error: DrumGizmo -o jackaudio has no audio output" >&2; exit 1; }
targets="to_fluidsynth to_drumgizmo"
[[ $zb6_jack_ports -gt 0 ]] && targets="to_zb6 $targets"
jack=$(ask jack-notes "$notes" $gap_ms 36 $targets)
fluid_jack=$(grep '^to_fluidsynth ' <<<"$jack")
drumgizmo_jack=$(grep '^to_drumgizmo ' <<<"$jack")
# Which ports the notes to the editor reached by the end: one path only, or the figures would be
# of the quicker of two.
zb6_fed=$(jack_lsp -c zb6probe:to_zb6 | tail -n +2 | xargs)
zb6_jack=$(grep '^to_zb6 ' <<<"$jack" || true)
stop "$editor_pid"
stop_fluidsynth
stop "$drumgizmo_pid"

# The table: medians, (min-max) of the notes where there are several.
span() { echo "$(field "$1" 2) ($(field "$1" 3) to $(field "$1" 4), n=$(field "$1" 5); arrival $(field "$1" 6))"; }
jack_cell() {
  [[ -n $1 ]] || { echo "no JACK output (no ZB6edit audio port)"; return; }
  echo "$(field "$1" 2) frames = $(field "$1" 6) ms ($(field "$1" 3)-$(field "$1" 4), jitter $(field "$1" 7) ms)"
}
groove_cell() { echo "$(field "$1" 2) ms ($(field "$1" 3) of $(field "$1" 4) windows; longest run near zero $(field "$1" 5) ms)"; }
samples_mb=$(awk -v b="$sample_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
echo
echo "ZB6edit $editor, $(date -u +'%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "JACK dummy ${jack_rate} Hz, period ${jack_period}; $notes notes each, ${gap_ms} ms apart, interleaved; MIDI to ZB6edit through $editor_midi (at the end: ${zb6_fed:-none})"
echo
echo "| figure | ZB6edit | peer | peer's figure | ours / theirs |"
echo "|---|---|---|---|---|"
echo "| MIDI note -> first sample at the PulseAudio sink, ms | $(span "$zb6_pulse") | fluidsynth -a pulseaudio -m jack | $(span "$fluid_pulse") | $(ratio "$(field "$zb6_pulse" 2)" "$(field "$fluid_pulse" 2)") |"
echo "| | | DrumGizmo -i jackmidi -o alsa | $(span "$drumgizmo_pulse") | $(ratio "$(field "$zb6_pulse" 2)" "$(field "$drumgizmo_pulse" 2)") |"
echo "| MIDI note -> first sample at a JACK input | $(jack_cell "$zb6_jack") | fluidsynth -a jack -m jack | $(jack_cell "$fluid_jack") | $(ratio "$(field "$zb6_jack" 2)" "$(field "$fluid_jack" 2)") |"
echo "| | | DrumGizmo -i jackmidi -o jackaudio | $(jack_cell "$drumgizmo_jack") | $(ratio "$(field "$zb6_jack" 2)" "$(field "$drumgizmo_jack" 2)") |"
echo "| preview key -> first sample at the sink, ms | $(span "$zb6_preview") | paplay (from its start) | $(span "$paplay_preview") | $(ratio "$(field "$zb6_preview" 2)" "$(field "$paplay_preview" 2)") |"
echo "| idle CPU over 10 s, % of a core | $zb6_idle | fluidsynth | $fluid_idle | $(ratio "$zb6_idle" "$fluid_idle") |"
echo "| idle CPU of the sound server for it, % | $server_idle_zb6 | for fluidsynth | $server_idle_fluid | $(ratio "$server_idle_zb6" "$server_idle_fluid") |"
echo "| longest silence in the tone under load, 5 ms windows | $(groove_cell "$zb6_groove") | fluidsynth | $(groove_cell "$fluid_groove") | - |"
echo "| RSS (anonymous), kit open / groove playing, MB | $zb6_rss_idle / $zb6_rss_groove | fluidsynth, its SoundFont | $fluid_rss_idle / $fluid_rss_groove | $(ratio "$(anon "$zb6_rss_groove")" "$(anon "$fluid_rss_groove")") (anonymous) |"
echo "| the kit's samples as 32-bit float in their own channels, MB | $samples_mb | | | |"
