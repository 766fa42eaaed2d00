# Sourced by the scripts that drive the real program on the virtual X display. They set `pid` to
# the running program (empty when none) and define `fail <why>` before using these.

# start_real_program_test <name>: the virtual display (DISPLAY), the window's `title`, and `work`,
# a folder of the test's own that goes, with the program still running, when the script exits.
start_real_program_test() {
  if [[ -z ${ZB6_TEST_DISPLAY:-} ]]; then
    echo "ZB6_TEST_DISPLAY is not set: run through ./test.sh, which starts Xvfb" >&2
    exit 1
  fi
  export DISPLAY=$ZB6_TEST_DISPLAY
  title='ZB6edit by Weldrin'
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  pid=""
  trap stop_real_program_test EXIT
}
stop_real_program_test() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# wait_for <what> <command...>: polls until the command succeeds, for 30 s at most.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    "$@" && return 0
    [[ -z $pid ]] || kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.05
  done
  fail "$what did not happen"
}
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
has_window() { [[ -n $(window_named "$1") ]]; }

# write_rock_kit <folder>: <folder>/kits/rock.txt with pad 1 "KICK" playing kits/rock/bd01.wav.
write_rock_kit() {
  mkdir -p "$1/samples" "$1/kits/rock"
  sox -n -r 22050 -c 1 -b 16 "$1/kits/rock/bd01.wav" synth 0.05 sine 440
  printf 'vst samples,\r\nrock,\r\nC:\\samples\\rock,\r\njo,\r\n\r\n%s\r\n\r\n-1\r\n' \
    "1,0,0,35,KICK,bd01.wav,0,127,0,0,0,0,0,0," > "$1/kits/rock.txt"
}
