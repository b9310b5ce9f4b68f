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

dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0
"$tunewell" >"$work/tunewell.out" 2>&1 &
program=$!
on_exit() {
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "--- the program's output" >&2
    cat "$work/tunewell.out" >&2 || true
  fi
}
trap on_exit EXIT
main=$(dt_wait_window Tunewell) || dt_fail "no main window"

dt_step "Add: the open dialog takes the song"
dt_click_in "$main" 40 172 # cmd_add, twips 120 2400 975 375
dt_choose_in_dialog "$song"

dt_step "Save As..: the save dialog takes a new name"
dt_click_in "$main" 120 204 # cmd_save, twips 1320 2880 975 375
dt_choose_in_dialog "$saved"
dt_wait 10 test -s "$saved" || dt_fail "nothing was saved at $saved"
expected=$(printf '%s\r\n' "$song" | od -An -c)
actual=$(od -An -c <"$saved")
[ "$actual" = "$expected" ] || dt_fail "the saved file holds $actual"
ls "$music" | grep -q '\.tmp$\|~$' && dt_fail "a temporary file was left beside the playlist"
dt_no_window songdock || dt_fail "a message box appeared"

dt_step "Exit"
dt_click_in "$main" 200 292 # cmd_quite
dt_wait_exit "$program" 20 || dt_fail "the program did not end"
rc=$DT_STATUS
[ "$rc" = 0 ] || dt_fail "the program ended with status $rc"
echo "PASS"
