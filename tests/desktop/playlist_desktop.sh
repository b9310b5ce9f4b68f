#!/usr/bin/env bash
# The playlist editor on a real desktop: Qt's own file dialog is driven with
# real keystrokes once to add a file and once to save the playlist, and the
# saved file holds that path and CR LF, nothing else.
#   playlist_desktop.sh PATH-OF-TUNEWELL
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

tunewell=$1
work=$TUNEWELL_TEST_DIR

music="$work/music dir"
mkdir -p "$music"
song="$music/First Song.MP3"
: >"$song"
saved="$music/saved list.m3u"

dt_start_window "$tunewell"
main=$DT_MAIN

dt_step "Add: the open dialog takes the song"
dt_click_in "$main" 40 172 # cmd_add, twips 120 2400 975 375
dt_choose_in_dialog "$song"

dt_step "Save As..: the save dialog takes a new name"
dt_save_as "$saved"
expected=$(printf '%s\r\n' "$song" | od -An -c)
actual=$(od -An -c <"$saved")
[ "$actual" = "$expected" ] || dt_fail "the saved file holds $actual"
ls "$music" | grep -q '\.tmp$\|~$' && dt_fail "a temporary file was left beside the playlist"
dt_no_window songdock || dt_fail "a message box appeared"

dt_step "Exit"
dt_exit_window
echo "PASS"
