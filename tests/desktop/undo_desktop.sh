#!/usr/bin/env bash
# Undo through real keystrokes: a loaded playlist is shuffled with Random,
# Ctrl+Z brings the loaded order back and Ctrl+Shift+Z the shuffled one, each
# checked by saving the playlist. Then a real right click opens the
# playlist's menu, and Reverse Order, chosen by keyboard, reverses the order.
#   undo_desktop.sh PATH-OF-TUNEWELL
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

tunewell=$1
work=$TUNEWELL_TEST_DIR
list="$work/list.m3u"
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do
  printf '/music/song %s.mp3\r\n' "$i"
done >"$list"

dt_start_window "$tunewell"
main=$DT_MAIN

# save NAME: Save As.. into $work/NAME and waits for the file.
save() {
  dt_save_as "$work/$1"
}

dt_step "Load the playlist"
dt_click_in "$main" 200 204 # cmd_load, twips 2520 2880 975 375
dt_choose_in_dialog "$list"

dt_step "Random, then save"
dt_click_in "$main" 40 204 # cmd_Random, twips 120 2880 975 375
save shuffled.m3u
cmp -s "$list" "$work/shuffled.m3u" && dt_fail "Random left the order as it was"
sort "$list" | cmp -s - <(sort "$work/shuffled.m3u") || dt_fail "Random changed the entries"

dt_step "Ctrl+Z brings the loaded order back"
dt_press "$main" ctrl+z
save undone.m3u
cmp -s "$list" "$work/undone.m3u" || dt_fail "after Ctrl+Z the playlist is $(tr '\r\n' ' ' <"$work/undone.m3u")"

dt_step "Ctrl+Shift+Z makes the shuffle again"
dt_press "$main" ctrl+shift+z
save redone.m3u
cmp -s "$work/shuffled.m3u" "$work/redone.m3u" || dt_fail "after Ctrl+Shift+Z the playlist is not the shuffled one"

dt_step "Ctrl+Z, then the menu's Reverse Order"
dt_press "$main" ctrl+z
windows() { xdotool search --onlyvisible --class tunewell 2>/dev/null | wc -l; }
shown=$(windows)
more_windows() { [ "$(windows)" -gt "$shown" ]; }
dt_click_in "$main" 120 83 3 # the right button on the playlist, twips 120 240 3375 2010
dt_wait 5 more_windows || dt_fail "no menu opened"
# Up from no item goes to the last one (the copy), then past Relink Missing
# Files... (on: no song is on disk) and the path items;
# Make Paths Absolute is off here (every entry is absolute), so it is skipped.
xdotool key Up Up Up Up Return
save reversed.m3u
tac "$list" | cmp -s - "$work/reversed.m3u" || dt_fail "the menu did not reverse the playlist: $(tr '\r\n' ' ' <"$work/reversed.m3u")"
dt_no_window songdock || dt_fail "a message box appeared"

dt_step "Exit"
dt_exit_window
echo "PASS"
