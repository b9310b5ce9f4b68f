#!/usr/bin/env bash
# The finder's keys on a real desktop, with real keystrokes: Enter in the
# pattern box searches as Search does, Escape with no walk running leaves the
# finder as Exit does, and what Add All took reaches the saved playlist in the
# walk's order.
#   finder_keys.sh PATH-OF-TUNEWELL
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

tunewell=$1
work=$TUNEWELL_TEST_DIR

# The finder opens at the working directory.
music="$work/music"
mkdir -p "$music/A" "$music/B" "$music/.hidden"
: >"$music/A/a.mp3"
: >"$music/B/b.MP3"
: >"$music/B/notes.txt"
: >"$music/.hidden/h.mp3"
: >"$music/top.mp3"
saved="$work/found.m3u"

dt_start_window "$tunewell" "$music"
main=$DT_MAIN

dt_step "Find opens the finder"
dt_click_in "$main" 120 236 # cmd_find, twips 1320 3360 975 375
finder=$(dt_wait_window "Find Mp3s") || dt_fail "no finder"

dt_step "Alt+C, then Enter in the pattern box searches"
dt_press "$finder" alt+c Return

dt_step "Add All takes what was found"
dt_click_in "$finder" 184 216 # cmd_addall, twips 2280 3000 975 495

dt_step "Escape, with no walk running, leaves the finder"
dt_press "$finder" Escape
dt_wait_no_window "Find Mp3s" 10 || dt_fail "Escape did not leave the finder"

dt_step "Save As.. writes the playlist"
dt_save_as "$saved"
expected=$(printf '%s\r\n' "$music/B/b.MP3" "$music/A/a.mp3" "$music/top.mp3" | od -An -c)
actual=$(od -An -c <"$saved")
[ "$actual" = "$expected" ] || dt_fail "the saved file holds $actual"
dt_no_window songdock || dt_fail "a message box appeared"

dt_step "Exit"
dt_exit_window
echo "PASS"
