#!/usr/bin/env bash
# Debian's mpv as the player: Play hands it the temporary playlist, Play List a
# saved one; mpv's own log shows both MP3 files played. The program and the
# music live in folders whose names have blanks.
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

dt_mpv_player "$1"
work=$TUNEWELL_TEST_DIR
bin=$DT_BIN

music="$work/music dir"
mkdir -p "$music"
for name in first second; do
  dt_spoken_mp3 "$music" "$name song"
done
saved="$music/saved list.m3u"
printf '%s\r\n' "$music/second song.mp3" >"$saved"

MPV_HOME=$DT_MPV_HOME "$bin/tunewell" >"$work/tunewell.out" 2>&1 &
program=$!
main=$(dt_wait_window Tunewell) || dt_fail "no main window"

dt_step "Add the first song and select it"
dt_click_in "$main" 40 172 # Add
dt_choose_in_dialog "$music/first song.mp3"
dt_click_in "$main" 40 25 # the first entry of the playlist

dt_step "Play: the message box names the command, then mpv plays tmp.m3u"
dt_click_in "$main" 200 172 # Play
box=$(dt_wait_window songdock) || dt_fail "no message box after Play"
dt_press "$box" Return
dt_wait_no_window songdock 10 || dt_fail "the message box stayed"
dt_wait 30 dt_in_mpv_log "Playing: $music/first song.mp3" || dt_fail "mpv did not play the first song"
dt_in_mpv_log "Opening done: $bin/tmp.m3u" || dt_fail "mpv did not open $bin/tmp.m3u"
[ "$(cat "$bin/tmp.m3u")" = "$music/first song.mp3"$'\r' ] || dt_fail "tmp.m3u holds $(od -c "$bin/tmp.m3u")"

dt_step "Play List: mpv plays the saved playlist"
dt_click_in "$main" 40 236 # Play List
dt_choose_in_dialog "$saved"
dt_wait 30 dt_in_mpv_log "Playing: $music/second song.mp3" || dt_fail "mpv did not play the second song"
dt_in_mpv_log "Opening done: $saved" || dt_fail "mpv did not open $saved"
dt_no_window songdock || dt_fail "a message box appeared"
grep -E "\[cplayer\] (Playing|Opening done):" "$work/mpv.log"

kill -TERM "$program"
echo "PASS"
