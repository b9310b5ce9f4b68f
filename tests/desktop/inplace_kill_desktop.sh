#!/usr/bin/env bash
# A save over a large playlist (18 MB) in a folder that takes no new file (mode 0555),
# the program killed (SIGKILL) the moment the file's modification time
# changes: the next start finds the file whole, old or new, says so in one
# message naming it, and leaves nothing in the cache folder.
#   inplace_kill_desktop.sh PATH-OF-TUNEWELL
# Runs under dbus-run-session: the message is read through AT-SPI.
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

tunewell=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$TUNEWELL_TEST_DIR

# Root passes every permission check; without the overrides it meets the
# folder as the file's owner does.
program=$work/tunewell-as-owner
if [ "$(id -u)" = 0 ]; then
  printf '#!/bin/sh\nexec setpriv --bounding-set=-dac_override,-dac_read_search,-fowner -- %q "$@"\n' "$tunewell" >"$program"
else
  printf '#!/bin/sh\nexec %q "$@"\n' "$tunewell" >"$program"
fi
chmod +x "$program"

dt_step "a 60,000-line playlist in a folder of mode 0555, a 30,000-line one to save over it"
folder=$work/ro
mkdir -p "$folder"
old=$folder/old.m3u
# Long names (300 bytes a line), so that writing the new list takes long
# enough for the kill to land in the middle of it.
long=$(printf 'a folder with a long name %.0s' {1..10})
awk -v long="$long" 'BEGIN { for (i = 0; i < 60000; i++) printf "/home/someone/Music/Old Artist/%s/%05d - an old song.mp3\r\n", long, i }' >"$old"
awk -v long="$long" 'BEGIN { for (i = 0; i < 30000; i++) printf "/home/someone/Music/New Artist/%s/%05d - a new song.mp3\r\n", long, i }' >"$work/new.m3u"
cp "$old" "$work/old.copy"
chmod 555 "$folder"
trap 'chmod 755 "$folder"' EXIT

dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0
dt_wait_no_window Tunewell 10 || dt_fail "a window of an earlier program is still open"
(exec "$program" "$work/new.m3u") >"$work/tunewell.out" 2>&1 &
DT_PROGRAM=$!
DT_MAIN=$(dt_wait_window Tunewell) || dt_fail "no main window"

dt_step "the kill waits for the file's modification time to change"
# The time changes as a write begins (an inotify event would come only once
# the write call is over), so the kill lands in the middle of the writing.
/usr/bin/python3 - "$old" "$DT_PROGRAM" "$work/watching" <<'PY' &
import os, signal, sys, time
path, pid, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3]
first = os.stat(path).st_mtime_ns
open(ready, "w").close()
end = time.monotonic() + 120
while os.stat(path).st_mtime_ns == first and time.monotonic() < end:
    pass
os.kill(pid, signal.SIGKILL)
PY
dt_wait 10 test -e "$work/watching" || dt_fail "no watch on $old"

dt_step "Save As.. over it, and Yes to the question whether to replace it"
title="Please Select a Command Prompt"
dt_click_in "$DT_MAIN" 120 204 # cmd_save
dialog=$(dt_wait_window "$title") || dt_fail "no save dialog"
two_windows() { [ "$(dt_windows "$title" | wc -l)" -ge 2 ]; }
for typed in 1 2 3; do
  dt_dialog_active "$dialog" || xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  dt_wait 10 dt_dialog_active "$dialog" || break
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 -- "$old"
  for returns in 1 2 3; do
    dt_dialog_active "$dialog" || break
    xdotool key Return
    dt_wait 2 two_windows && break 2
  done
done
question=$(dt_windows "$title" | grep -vx "$dialog" | head -n 1)
[ -n "$question" ] || dt_fail "no question whether to replace $old"
dt_wait 10 dt_dialog_active "$question" || dt_fail "the question does not have the keyboard"
xdotool key --clearmodifiers alt+y

dt_step "the program is killed at the file's first change"
dt_wait_exit "$DT_PROGRAM" 60 || dt_fail "the program was not killed: the file never changed"
[ "$DT_STATUS" = 137 ] || dt_fail "the program ended with status $DT_STATUS, not by the kill"
state=mixed
cmp -s "$old" "$work/old.copy" && state=old
cmp -s "$old" "$work/new.m3u" && state=new
echo "after the kill: $state, $(stat -c %s "$old") bytes; cache: $(ls "$XDG_CACHE_HOME/Tunewell" | tr '\n' ' ')"
# No old byte lost: a file that is not whole has a record naming a whole copy.
told=no
for record in "$XDG_CACHE_HOME"/Tunewell/saved-over-*.saving; do
  [ -e "$record" ] || continue
  told=yes
  cmp -s "${record%.saving}" "$work/old.copy" || dt_fail "the copy beside $record is not the old file"
done
[ "$state" != mixed ] || [ "$told" = yes ] || dt_fail "the file is mixed and no record names a copy of the old bytes"

dt_step "the next start leaves the file whole and, where a save was cut short, says so in one message naming it"
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
(exec "$program") >"$work/tunewell.out" 2>&1 &
DT_PROGRAM=$!
dt_show_output_on_failure "$work/tunewell.out"
DT_MAIN=$(dt_wait_window Tunewell) || dt_fail "no main window"
leftovers() {
  local left
  left=$(ls -A "$XDG_CACHE_HOME/Tunewell" | grep '^saved-over-' || true)
  [ -z "$left" ] || dt_fail "left in the cache folder: $left"
}
if [ "$told" = no ]; then
  # The save was done, or its first byte not yet written: nothing to tell.
  [ "$state" != mixed ] || dt_fail "the file is mixed"
  dt_no_window songdock || dt_fail "a message although no save was cut short"
  leftovers
  dt_exit_window
  echo "PASS (nothing to tell)"
  exit 0
fi
box=$(dt_wait_window songdock 60) || dt_fail "no message at the next start"
if cmp -s "$old" "$work/old.copy"; then
  echo "after the next start: old"
elif cmp -s "$old" "$work/new.m3u"; then
  echo "after the next start: new"
else
  dt_fail "after the next start $old is neither old nor new ($(stat -c %s "$old") bytes)"
fi
text=$(/usr/bin/python3 - "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import atspi_lib
box = atspi_lib.wait_for("the message through AT-SPI", lambda: atspi_lib.window("songdock"))
print("\n".join(n.name for n in atspi_lib.nodes(box) if n.getRoleName() == "label"))
PY
) || dt_fail "the message could not be read"
echo "the message: $text"
grep -qF -- "$old" <<<"$text" || dt_fail "the message does not name $old"
[ "$(dt_windows songdock | wc -l)" = 1 ] || dt_fail "more than one message"
leftovers
if [ -n "${TUNEWELL_SCREENSHOT:-}" ]; then import -window root "$TUNEWELL_SCREENSHOT"; fi
dt_press "$box" Return
dt_wait_no_window songdock 10 || dt_fail "the message did not close"
dt_exit_window
echo "PASS"
