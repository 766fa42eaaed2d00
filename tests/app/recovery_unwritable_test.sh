#!/usr/bin/env bash
# The real program on the virtual X display with a data folder it cannot write into: the first
# edit makes the status line say that crash recovery cannot keep a copy, naming the folder; once
# the obstacle is gone, the next edit says it keeps copies again, and the copy is there. As root a
# read-only folder is written all the same, so the obstacle is a plain file where the recovery
# folder would be made.
#   recovery_unwritable_test.sh <ZB6_editor binary>
set -euo pipefail

program=$1
source "$(dirname "$0")/real_program.sh"
start_real_program_test zb6-recovery-home

copies="$work/data/ZB6edit/ZB6edit/recovery"
said="$work/status.log"
fail() { echo "FAIL: $*" >&2; [[ -f $said ]] && cat "$said" >&2; exit 1; }
copy_holds() { grep -qs "\"name\": \"$1\"" "$copies/recovery-$pid.json"; }
said_once() { [[ $(grep -cF "$1" "$said" || true) -eq 1 ]]; }

mkdir -p "$(dirname "$copies")"
write_rock_kit "$work"
echo 'not a folder' > "$copies"

(cd "$work/samples" && QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" \
   XDG_CONFIG_HOME="$work/config" exec "$program" --echo-status "$work/kits/rock.txt" 2>"$said") &
pid=$!
wait_for "the window" has_window "$title"
wait_for "the kit to open" grep -qs 'rock.txt' "$work/config/ZB6edit/ZB6edit.conf"
window=$(window_named "$title")
xdotool windowfocus --sync "$window"
# The folder list has the focus; the pad name is the fifth stop of the keyboard's order.
xdotool key --delay 20 Tab Tab Tab Tab
xdotool type --delay 20 'ab'
cannot="status: Crash recovery cannot keep a copy of the kit in $copies ("
wait_for "the status line to say recovery cannot keep a copy" grep -qF "$cannot" "$said"
grep -F "$cannot" "$said" | grep -q 'a crash now would lose the unsaved changes' ||
  fail "the notice does not say what a crash would lose"

# Another edit while the obstacle stays, then it goes.
xdotool type --delay 20 'cd'
again="status: Crash recovery keeps a copy of the kit in $copies again."
rm "$copies"
# The next edit writes the copy and says so.
xdotool type --delay 20 'e'
wait_for "the status line to say recovery keeps copies again" grep -qF "$again" "$said"
said_once "$cannot" || fail "the notice that recovery cannot keep a copy came more than once"
said_once "$again" || fail "the notice that recovery keeps copies again came more than once"
wait_for "the copy to hold the edit" copy_holds abcde

kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok: recovery said once that it could not keep a copy in $copies, and again when it could"
