# Sourced by test.sh (and by benchmark scripts): starts the services the tests need and stops
# them when the calling shell exits.
#   - a virtual X display (Xvfb) for the tests that need a real X window: ZB6_TEST_DISPLAY
#   - a PulseAudio server with one null sink "null", reached through PULSE_SERVER; its monitor
#     "null.monitor" is what the sound tests record to prove that sound arrives.
# Widget tests that need no real window run on Qt's offscreen platform (QT_QPA_PLATFORM).

zb6_services_dir=""

zb6_stop_test_services() {
  [[ -n ${zb6_pulse_pid:-} ]] && kill "$zb6_pulse_pid" 2>/dev/null && wait "$zb6_pulse_pid" 2>/dev/null
  [[ -n ${zb6_xvfb_pid:-} ]] && kill "$zb6_xvfb_pid" 2>/dev/null && wait "$zb6_xvfb_pid" 2>/dev/null
  [[ -n $zb6_services_dir ]] && rm -rf "$zb6_services_dir"
  zb6_pulse_pid="" zb6_xvfb_pid="" zb6_services_dir=""
}

zb6_start_xvfb() {
  # Xvfb picks a display it can really listen on and names it: a number chosen by looking for
  # lock files can belong to another test run on the machine (a chroot shares the abstract
  # socket names with the host), and the tests would then talk to a server that goes away.
  local display_file="$zb6_services_dir/display"
  # -noreset: a test that kills the program must not find the server resetting as its last
  # client goes.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" \
    >"$zb6_services_dir/xvfb.log" 2>&1 &
  zb6_xvfb_pid=$!
  local i n
  for i in $(seq 1 200); do
    n=$(head -n 1 "$display_file" 2>/dev/null)
    if [[ $n =~ ^[0-9]+$ ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      export ZB6_TEST_DISPLAY=":$n"
      return 0
    fi
    kill -0 "$zb6_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$zb6_xvfb_pid" 2>/dev/null; zb6_xvfb_pid=""
  echo "error: could not start Xvfb (see $zb6_services_dir/xvfb.log)" >&2
  return 1
}

zb6_start_pulse() {
  local sock="$zb6_services_dir/pulse/native"
  mkdir -p "$zb6_services_dir/pulse"
  # The server keeps its state below these folders; none of the user's own is touched.
  XDG_RUNTIME_DIR="$zb6_services_dir/pulse" HOME="$zb6_services_dir/pulse" \
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --log-target=stderr \
      --load="module-null-sink sink_name=null norewinds=1" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$sock" \
      >"$zb6_services_dir/pulse.log" 2>&1 &
  zb6_pulse_pid=$!
  export PULSE_SERVER="unix:$sock"
  local i
  for i in $(seq 1 200); do
    if pactl info >/dev/null 2>&1; then
      pactl set-default-sink null >/dev/null 2>&1 || true
      return 0
    fi
    kill -0 "$zb6_pulse_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "error: could not start the PulseAudio test server:" >&2
  cat "$zb6_services_dir/pulse.log" >&2
  return 1
}

zb6_start_test_services() {
  zb6_services_dir=$(mktemp -d /tmp/zb6-services.XXXXXX)
  trap zb6_stop_test_services EXIT
  zb6_start_xvfb
  zb6_start_pulse
  # The sound call plays to ALSA's default device; this configuration sends it to the test server.
  export ALSA_CONFIG_PATH="$zb6_services_dir/asound.conf"
  cat > "$ALSA_CONFIG_PATH" <<'ASOUND'
</usr/share/alsa/alsa.conf>
pcm.!default { type pulse }
ctl.!default { type pulse }
ASOUND
  export QT_QPA_PLATFORM=offscreen
}
