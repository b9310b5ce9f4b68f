#!/usr/bin/env bash
# With "Play Stored List" set, a real left click on the tray icon starts the
# player twice: alone, then with the stored playlist as its one argument.
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

tunewell=$1
fake_player=$2
work=$TUNEWELL_TEST_DIR
log=$work/player.log
# A name a shell would split and run a command from (in the current folder).
list="$work/stored list; \$(touch EVALUATED) 'q\".m3u"
printf '/music/a.mp3\r\n' >"$list"

# The stand-in as the player, in a folder whose name has a blank.
mkdir -p "$work/my player"
cp "$fake_player" "$work/my player/fake player"

# The store quotes a value with ";" in it, as the program itself would write it.
quoted=${list//\\/\\\\}
quoted=\"${quoted//\"/\\\"}\"
dt_write_store "Location=$work/my player/fake player" Leftclick=1 "m3u_to_play=$quoted" \
  autoplay=0 Startup=0 Startupsys=1 starthide=0

before=$(dt_tray_icon_count)
dt_step "start in the notification area"
TUNEWELL_FAKE_PLAYER_LOG=$log "$tunewell" &
program=$!
dt_wait_tray_icons $((before + 1)) || dt_fail "no tray icon appeared"
dt_wait_no_window Tunewell 2 || dt_fail "the main window is shown in tray mode"
icon=$(dt_tray_icons | tail -n 1)

dt_step "left click on the icon"
read -r x y < <(dt_centre "$icon")
dt_click_at "$x" "$y" 1

records() { [ -f "$log" ] && [ "$(wc -l <"$log")" -ge "$1" ]; }
dt_wait 15 records 2 || dt_fail "the player was not started twice: $(cat "$log" 2>/dev/null)"
[ "$(wc -l <"$log")" -eq 2 ] || dt_fail "more than two starts: $(cat "$log")"

sep=$'\x1f'
grep -qxF "argc=0" "$log" || dt_fail "no start without an argument: $(cat "$log")"
grep -qxF "argc=1$sep$list" "$log" || dt_fail "no start with the stored playlist as one argument: $(cat "$log")"
[ ! -e EVALUATED ] && [ ! -e "$work/EVALUATED" ] || dt_fail "a shell evaluated the playlist name"
dt_no_window songdock || dt_fail "a message box appeared"

dt_step "the program still runs"
dt_ended "$program" && dt_fail "the program ended"
kill -TERM "$program"
echo "PASS"
