#!/usr/bin/env bash
# Nothing lost on Exit or a kill: a loaded playlist is saved as the expected
# one, then the program ends by Exit (right after two changes, so that the
# last one still waits for its second) or by SIGKILL (once the kept file
# holds the playlist). A new start shows an empty playlist; the menu's
# Restore Last Playlist, chosen by a real right click and the keyboard,
# gives the playlist back, as Save As.. shows.
#   keep_desktop.sh PATH-OF-TUNEWELL exit|kill
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

tunewell=$1
ending=$2
work=$TUNEWELL_TEST_DIR
kept="$XDG_STATE_HOME/tunewell/current-playlist"
list="$work/list.m3u"
# Bytes that are no UTF-8, a title line and an empty line come back too.
printf '#EXTM3U\r\n#EXTINF:61,Caf\xe9\r\n/music/caf\xe9 01.mp3\r\n\r\n/music/song 02.mp3\r\n/music/song 03.mp3\r\n' >"$list"

# kept_holds FILE: the kept playlist's entries are the lines of FILE.
kept_holds() {
  [ -f "$kept" ] && python3 - "$kept" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()[:-32]  # less the closing SHA-256
def take(at):
    (n,) = struct.unpack_from(">I", data, at)
    return (b"", at + 4) if n == 0xFFFFFFFF else (data[at + 4:at + 4 + n], at + 4 + n)
at = 8  # the mark and the version
folder, at = take(at)
(count,) = struct.unpack_from(">I", data, at)
at += 4
entries = []
for _ in range(count):
    entry, at = take(at)
    entries.append(entry)
saved = [line for line in open(sys.argv[2], "rb").read().split(b"\r\n")[:-1]]
sys.exit(0 if [e for e in entries if e] == saved else 1)
PY
}

open_menu_and_restore() {
  windows() { xdotool search --onlyvisible --class tunewell 2>/dev/null | wc -l; }
  local shown
  shown=$(windows)
  more_windows() { [ "$(windows)" -gt "$shown" ]; }
  dt_click_in "$DT_MAIN" 120 83 3 # the right button on the playlist, twips 120 240 3375 2010
  dt_wait 5 more_windows || dt_fail "no menu opened"
  # Undo and Redo are off at a start: the first item on is Restore.
  xdotool key Down Return
}

dt_step "First run: load the playlist and save it as the expected one"
dt_start_window "$tunewell"
dt_click_in "$DT_MAIN" 200 204 # cmd_load, twips 2520 2880 975 375
dt_choose_in_dialog "$list"
dt_save_as "$work/expected.m3u"

case $ending in
exit)
  dt_step "Random and Ctrl+Z, then Exit at once"
  dt_click_in "$DT_MAIN" 40 204 # cmd_Random, twips 120 2880 975 375
  dt_press "$DT_MAIN" ctrl+z
  dt_exit_window
  ;;
kill)
  dt_step "Wait for the kept file to hold the playlist, then SIGKILL"
  dt_wait 10 kept_holds "$work/expected.m3u" || dt_fail "the kept file does not hold the playlist"
  kill -KILL "$DT_PROGRAM"
  dt_wait_exit "$DT_PROGRAM" 20 || dt_fail "the program did not end"
  ;;
esac
kept_holds "$work/expected.m3u" || dt_fail "the kept file does not hold the last playlist"

dt_step "Second run: the playlist starts empty; Restore Last Playlist gives it back"
dt_start_window "$tunewell"
[ -f "$XDG_STATE_HOME/tunewell/previous-playlist" ] || dt_fail "the previous run's playlist was not set aside"
open_menu_and_restore
dt_save_as "$work/restored.m3u"
cmp "$work/expected.m3u" "$work/restored.m3u" ||
  dt_fail "the restored playlist is $(tr '\r\n' ' ' <"$work/restored.m3u" | od -c | head -5)"
dt_no_window songdock || dt_fail "a message box appeared"

dt_step "Exit"
dt_exit_window
echo "PASS"
