#!/usr/bin/env bash
# Debian's mpv plays, from what Play wrote, the file a relative entry of a
# loaded list names: one written with '/' and one made on Windows with '\'.
# The program is started from / and the list lies elsewhere, so only the
# list's own folder leads to the files.
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

dt_mpv_player "$1"
work=$TUNEWELL_TEST_DIR
bin=$DT_BIN

music="$work/music dir"
mkdir -p "$music/Album"
for name in first second; do
  dt_spoken_mp3 "$music/Album" "$name song"
done
printf '%s\r\n' 'Album/first song.mp3' '#EXTINF:1,Second' >"$music/slashes.m3u"
printf '%s\r\n' 'Album\second song.mp3' >"$music/windows.m3u"

(cd / && MPV_HOME=$DT_MPV_HOME exec "$bin/tunewell" >"$work/tunewell.out" 2>&1) &
program=$!
main=$(dt_wait_window Tunewell) || dt_fail "no main window"

# Loads a list, selects its first entry and plays it; mpv must play $2.
play_first_of() {
  dt_click_in "$main" 200 204 # Load
  dt_choose_in_dialog "$1"
  dt_click_in "$main" 40 25 # the first entry
  dt_click_in "$main" 200 172 # Play
  box=$(dt_wait_window songdock) || dt_fail "no message box after Play"
  dt_press "$box" Return
  dt_wait_no_window songdock 10 || dt_fail "the message box stayed"
  [ "$(cat "$bin/tmp.m3u")" = "$2"$'\r' ] || dt_fail "tmp.m3u holds $(od -c "$bin/tmp.m3u")"
  dt_wait 30 dt_in_mpv_log "Playing: $2" || dt_fail "mpv did not play $2"
}

dt_step "A relative entry: mpv plays the file beside the list"
play_first_of "$music/slashes.m3u" "$music/Album/first song.mp3"

dt_step "A relative entry made on Windows: mpv plays the file its backslashes name"
play_first_of "$music/windows.m3u" "$music/Album/second song.mp3"
grep -E "\[cplayer\] (Playing|Opening done):" "$work/mpv.log"

kill -TERM "$program"
echo "PASS"
