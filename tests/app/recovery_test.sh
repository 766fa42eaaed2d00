#!/usr/bin/env bash
# The real program on the virtual X display loses no edit to a kill: an edit typed into it is
# kept in the background, the program is killed (SIGKILL), the next start offers the edit back,
# Restore brings it back unsaved with its kit file, which is watched from then on (a save asks
# before writing over another program's change), and Save writes it there and removes the copy.
#   recovery_test.sh <ZB6_editor binary> <CloseWindow binary>
set -euo pipefail

program=$1
close_window=$2
source "$(dirname "$0")/real_program.sh"
start_real_program_test zb6-recovery

copies="$work/data/ZB6edit/ZB6edit/recovery"
fail() { echo "FAIL: $*" >&2; exit 1; }
start() {
  (cd "$work/samples" && QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" \
     XDG_CONFIG_HOME="$work/config" exec "$program" "$@") &
  pid=$!
}
copy_holds() { grep -qs "$2" "$1"; }

write_rock_kit "$work"

# 1. Open the kit, rename pad 1 as a user types it, and wait for the copy to hold the edit.
start "$work/kits/rock.txt"
first=$pid
wait_for "the window" has_window "$title"
# The open is remembered among the recent kits once it is done.
wait_for "the kit to open" grep -qs 'rock.txt' "$work/config/ZB6edit/ZB6edit.conf"
window=$(window_named "$title")
xdotool windowfocus --sync "$window"
# The folder list has the focus; the pad name is the fifth stop of the keyboard's order.
xdotool key --delay 20 Tab Tab Tab Tab
xdotool type --delay 20 'crashme'
wait_for "the edit to be kept" copy_holds "$copies/recovery-$first.json" '"name": "crashme"'

# 2. Kill it: nothing runs that could tidy up.
kill -9 "$first"
wait "$first" 2>/dev/null || true
pid=""
[[ -f $copies/recovery-$first.json ]] || fail "the kill took the copy with it"

# 3. The next start offers it; Restore (the dialog's default button) brings it back.
start
wait_for "the offer" has_window 'Restore kit'
dialog=$(window_named 'Restore kit')
xdotool windowfocus --sync "$dialog"
xdotool key Return
# Restored unsaved: the new run keeps it in its own copy, with the kit's file; the old copy goes.
wait_for "the restored edit to be kept" copy_holds "$copies/recovery-$pid.json" '"name": "crashme"'
copy_holds "$copies/recovery-$pid.json" "\"file\": \"$work/kits/rock.txt\"" ||
  fail "the restored kit lost its file: $(grep '"file"' "$copies/recovery-$pid.json")"
[[ ! -e $copies/recovery-$first.json ]] || fail "the restored copy was left to be offered again"
grep -q crashme "$work/kits/rock.txt" && fail "the kit file changed before a save"

# 4. The restored kit's file is watched as an opened one is: another program writes it, and
#    Ctrl+S asks (Overwrite / Save as... / Cancel) before writing over that; Escape cancels.
window=$(window_named "$title")
sed -i 's/^jo,/written outside,/' "$work/kits/rock.txt"
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
wait_for "the question before writing over the outside change" has_window 'Save kit'
question=$(window_named 'Save kit')
xdotool windowfocus --sync "$question"
xdotool key Escape
wait_for "the question to close" test -z "$(window_named 'Save kit')"
grep -q '^written outside,' "$work/kits/rock.txt" || fail "the outside change was written over"
grep -q crashme "$work/kits/rock.txt" && fail "a cancelled save wrote the kit"

# 5. Save (Ctrl+S), Overwrite this time (left of the default Save as...), writes to the kit's own
#    file and removes the copy; closing then ends the run.
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
wait_for "the question again" has_window 'Save kit'
question=$(window_named 'Save kit')
xdotool windowfocus --sync "$question"
xdotool key shift+Tab space
wait_for "the save" grep -qs '1,0,0,35,crashme,bd01.wav,' "$work/kits/rock.txt"
wait_for "the copy to go after the save" test ! -e "$copies/recovery-$pid.json"
"$close_window" "$window"
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
wait "$pid" 2>/dev/null || true
pid=""
leftover=$(find "$copies" -name '*.json')
[[ -z $leftover ]] || fail "copies left after a clean save and quit: $leftover"
echo "ok: the killed run's edit was offered, restored unsaved with its kit file, and saved there"
