#!/usr/bin/env bash
# One Tunewell per display on a real desktop.
#   instance_desktop.sh CASE PATH-OF-TUNEWELL [PATH-OF-HELPER-PROGRAM]
# The helper is a window of another program (later_start_shows), the drag
# source (drag_latin1_name) or the flood of connections (connection_flood).
# Runs under scripts/desktop-run (private option store and XDG_RUNTIME_DIR).
set -uo pipefail
# shellcheck source=desktop-lib.sh
source "$TUNEWELL_DESKTOP_LIB"

case_name=$1
tunewell=$2
helper=${3:-}
work=$TUNEWELL_TEST_DIR
log=$work/tunewell.log
pid=

exit_x=200 exit_y=292 # cmd_quite, twips 2520 4200 975 375
save_x=120 save_y=204 # cmd_save, twips 1320 2880 975 375
list_x=120 list_y=83  # lst_mp3, twips 120 240 3375 2010

dt_show_output_on_failure "$log"

tray_mode() { dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=1 starthide=0; }
window_mode() { dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0; }

start_first() {
  "$tunewell" >>"$log" 2>&1 &
  pid=$!
}

# later_start [ARGS...]: a start while one runs; it must end with status 0
# within a second, having opened nothing of its own.
later_start() {
  local started ended took rc
  started=$(date +%s%3N)
  "$tunewell" "$@" >>"$log" 2>&1
  rc=$?
  ended=$(date +%s%3N)
  took=$((ended - started))
  [ "$rc" -eq 0 ] || dt_fail "the later start ended with status $rc"
  [ "$took" -lt 1000 ] || dt_fail "the later start took $took ms"
  echo "the later start ended with status 0 after $took ms"
}

# Exactly one main window, shown, and the active one.
one_main_window_in_front() {
  local windows active
  windows=$(dt_windows Tunewell)
  [ "$(printf '%s\n' "$windows" | grep -c .)" -eq 1 ] || dt_fail "main windows shown: $(printf '%s ' $windows)"
  dt_wait 5 is_active "$windows" || dt_fail "the main window is not in front (active: $(xdotool getactivewindow 2>/dev/null))"
}
# Where the socket for this display is: tunewell-<display without its screen,
# percent-encoded>.socket in the runtime folder, or, when that path is too long
# for a socket, its short stand-in in /tmp.
socket_path() {
  local path
  path=$XDG_RUNTIME_DIR/tunewell-$(printf '%s' "$DISPLAY" | sed 's/\.[0-9]*$//; s/:/%3A/g').socket
  if [ "${#path}" -gt 107 ]; then
    path=/tmp/tunewell-$(id -u)/$(printf '%s' "$path" | sha256sum | cut -c1-32).socket
  fi
  printf '%s\n' "$path"
}

main_windows() { [ "$(dt_windows Tunewell | grep -c .)" -eq "$1" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

exit_program() {
  local main
  main=$(dt_wait_window Tunewell) || dt_fail "no main window to click Exit in"
  dt_step "Exit"
  dt_click_in "$main" $exit_x $exit_y
  dt_wait_exit "$pid" 20 || dt_fail "the program did not end"
  [ "$DT_STATUS" = 0 ] || dt_fail "the program ended with status $DT_STATUS"
}

# save_playlist FILE: Save As.. through the program's dialog, as a user would.
save_playlist() {
  local main
  main=$(dt_wait_window Tunewell) || dt_fail "no main window"
  dt_click_in "$main" $save_x $save_y
  dt_choose_in_dialog "$1"
  dt_wait 10 test -s "$1" || dt_fail "nothing was saved at $1"
}

# expect_bytes FILE LINE...: the file holds exactly these lines, each with CR LF.
expect_bytes() {
  local file=$1 expected actual
  shift
  expected=$(printf '%s\r\n' "$@" | od -An -tx1)
  actual=$(od -An -tx1 <"$file")
  [ "$actual" = "$expected" ] || dt_fail "$file holds$(printf '\n%s' "$actual"), not$(printf '\n%s' "$expected")"
}

# A file name as a file manager puts it into a URI: every byte but the plain
# ones as %XX.
percent_encode() {
  local LC_ALL=C text=$1 i c out=
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
    [A-Za-z0-9/._~-]) out+=$c ;;
    *) out+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  printf '%s' "$out"
}

case "$case_name" in
later_start_shows)
  tray_mode
  start_first
  dt_wait_tray_icons 1 || dt_fail "no tray icon"
  dt_no_window Tunewell || dt_fail "the main window is shown in tray mode"

  dt_step "a later start shows the hidden main window"
  later_start
  dt_wait_window Tunewell >/dev/null || dt_fail "the main window was not shown"
  one_main_window_in_front
  dt_tray_has 1 || dt_fail "the tray holds $(dt_tray_icon_count) icons"

  dt_step "with another program's window in front, a later start brings the main window back"
  "$helper" --title "Another program" --log "$work/other.log" &
  other=$(dt_wait_window "Another program") || dt_fail "the other window did not appear"
  xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
  dt_wait 5 is_active "$other" || dt_fail "the other window could not be put in front"
  later_start
  one_main_window_in_front
  dt_tray_has 1 || dt_fail "the tray holds $(dt_tray_icon_count) icons"
  exit_program
  ;;
later_start_hands_over_files)
  window_mode
  mkdir -p "$work/first" "$work/music"
  cd "$work/first" || exit 1
  start_first
  cd - >/dev/null || exit 1
  dt_wait_window Tunewell >/dev/null || dt_fail "no main window"

  dt_step "a later start in another folder hands over relative names, a Latin-1 one and a playlist"
  latin1=$'caf\xe9 song.mp3'
  : >"$work/music/a.mp3"
  : >"$work/music/$latin1"
  printf '/x/one.mp3\r\n/x/two.mp3\r\n' >"$work/music/list.m3u"
  cd "$work/music" || exit 1
  later_start a.mp3 "$latin1" list.m3u
  cd - >/dev/null || exit 1
  one_main_window_in_front

  dt_step "the files arrived in order, byte for byte"
  save_playlist "$work/saved.m3u"
  expect_bytes "$work/saved.m3u" "$work/music/a.mp3" "$work/music/$latin1" /x/one.mp3 /x/two.mp3

  dt_step "a file that does not exist gets a message"
  later_start "$work/music/missing.mp3"
  box=$(dt_wait_window songdock) || dt_fail "no message about the missing file"
  dt_press "$box" Return
  dt_wait_no_window songdock 10 || dt_fail "the message did not close"
  exit_program
  ;;
first_start_with_files)
  tray_mode
  : >"$work/a.mp3"
  printf '/x/one.mp3\r\n' >"$work/list.m3u"
  dt_step "a first start with files shows the window, even in tray mode, with the files in it"
  "$tunewell" "$work/a.mp3" "$work/list.m3u" >>"$log" 2>&1 &
  pid=$!
  dt_wait_window Tunewell >/dev/null || dt_fail "no main window"
  dt_wait_tray_icons 1 || dt_fail "no tray icon"
  save_playlist "$work/saved.m3u"
  expect_bytes "$work/saved.m3u" "$work/a.mp3" /x/one.mp3
  exit_program
  ;;
unsafe_runtime_folder)
  # A runtime folder others may enter is not used; a folder of our own in
  # $TMPDIR takes its place.
  chmod 755 "$XDG_RUNTIME_DIR"
  export TMPDIR=$work/tmp
  mkdir -p "$TMPDIR"
  tray_mode
  start_first
  dt_wait_tray_icons 1 || dt_fail "no tray icon"
  own=$TMPDIR/tunewell-$(id -u)
  [ "$(stat -c %a "$own" 2>/dev/null)" = 700 ] || dt_fail "no private folder $own: $(ls -la "$TMPDIR")"
  ls "$own"/tunewell-*.lock >/dev/null 2>&1 || dt_fail "no lock in $own"
  # The socket beside it, or, in a folder too deep for one, in /tmp's.
  compgen -G "$own/tunewell-*.socket" >/dev/null || compgen -G "/tmp/tunewell-$(id -u)/*.socket" >/dev/null \
    || dt_fail "no socket for $own"
  [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || dt_fail "the open runtime folder was used: $(ls -A "$XDG_RUNTIME_DIR")"
  later_start
  one_main_window_in_front
  dt_tray_has 1 || dt_fail "the tray holds $(dt_tray_icon_count) icons"
  exit_program
  ;;
stale_socket)
  tray_mode
  start_first
  dt_wait_tray_icons 1 || dt_fail "no tray icon"
  socket=$(socket_path)
  [ -S "$socket" ] || dt_fail "no socket at $socket: $(ls -la "$XDG_RUNTIME_DIR")"

  dt_step "the running instance crashes and leaves its socket behind"
  kill -KILL "$pid"
  dt_wait_exit "$pid" 10 || dt_fail "the program did not die"
  [ -S "$socket" ] || dt_fail "the socket went with the program; nothing stale to take over"
  dt_wait_tray_icons 0 || dt_fail "the dead program's icon stayed"

  dt_step "the next start takes over, and a later one hands over to it"
  start_first
  dt_wait_tray_icons 1 || dt_fail "the start after the crash shows no tray icon"
  dt_ended "$pid" && dt_fail "the start after the crash ended"
  later_start
  dt_wait_window Tunewell >/dev/null || dt_fail "the main window was not shown"
  one_main_window_in_front
  dt_tray_has 1 || dt_fail "the tray holds $(dt_tray_icon_count) icons"
  exit_program
  [ -e "$socket" ] && dt_fail "Exit left the socket behind"
  ;;
descriptors_run_out)
  # The first start may hold 64 descriptors; 100 peers connect and stay.
  # The channel keeps a reserve free, so not even a sanitized build, whose
  # type check opens a pipe of its own the first time it meets a type, runs
  # out. (unit_instance covers the server under a full descriptor table.)
  tray_mode
  prlimit --nofile=64 "$tunewell" >>"$log" 2>&1 &
  pid=$!
  dt_wait_tray_icons 1 || dt_fail "no tray icon"
  dt_step "100 connections that say nothing"
  python3 - "$(socket_path)" "$work/peers.done" <<'PY' &
import socket, sys, time
path, done = sys.argv[1], sys.argv[2]
peers = []
for _ in range(100):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect(path)
    except (BlockingIOError, ConnectionRefusedError, OSError):
        pass
    peers.append(s)
time.sleep(2)
open(done, "w").close()
time.sleep(2)
PY
  peers=$!
  dt_wait 10 test -e "$work/peers.done" || dt_fail "the peers did not connect"
  dt_ended "$pid" && dt_fail "the program ended"
  wait "$peers"
  dt_step "once the peers are gone, a later start hands over"
  later_start
  one_main_window_in_front
  exit_program
  ;;
connection_flood)
  # A first start that may hold 64 descriptors, with a song in its playlist;
  # 200 clients connect, close and reconnect while three later starts come,
  # one after another. Each later start is answered or opens a window of its
  # own; the first one lives on with its playlist.
  window_mode
  : >"$work/song.mp3"
  (ulimit -n 64 && exec "$tunewell" "$work/song.mp3") >>"$log" 2>&1 &
  pid=$!
  dt_wait_window Tunewell >/dev/null || dt_fail "no main window"
  socket=$(socket_path)
  dt_wait 10 test -S "$socket" || dt_fail "no socket at $socket"

  dt_step "200 clients connect, close and reconnect"
  "$helper" "$socket" "$pid" "$work" &
  flood=$!
  if ! dt_wait 20 test -e "$work/flood.started"; then
    dt_ended "$pid" && dt_fail "the first start ended under the flood"
    dt_fail "the flood did not start"
  fi
  answered=() own_windows=0
  for n in 1 2 3; do
    dt_step "later start $n during the flood"
    : >"$work/later$n.mp3"
    "$tunewell" "$work/later$n.mp3" >>"$log" 2>&1 &
    later=$!
    ended_or_own_window() { dt_ended "$later" || main_windows 2; }
    dt_wait 20 ended_or_own_window || dt_fail "later start $n neither ended nor opened a window"
    if dt_wait_exit "$later" 0; then
      [ "$DT_STATUS" = 0 ] || dt_fail "later start $n ended with status $DT_STATUS"
      answered+=("$work/later$n.mp3")
    else
      # Not answered in time: its own window, with its file (a look at the log
      # is all that can tell them apart from here).
      own_windows=$((own_windows + 1))
      kill "$later"
      dt_wait_exit "$later" 10 || dt_fail "later start $n did not end when told to"
      dt_wait 10 main_windows 1 || dt_fail "the window of later start $n stayed"
    fi
    dt_ended "$pid" && dt_fail "the first start ended during the flood"
  done
  : >"$work/flood.stop"
  wait "$flood" || dt_fail "the flood failed"
  dt_ended "$pid" && dt_fail "the first start ended during the flood"
  echo "flood figures: $(tr '\n' ' ' <"$work/flood.figures")"
  echo "later starts answered: ${#answered[@]} of 3; in windows of their own: $own_windows"
  most=$(sed -n 's/^most_descriptors //p' "$work/flood.figures")
  [ "$most" -le $((64 - 16)) ] || dt_fail "the first start held $most of its 64 descriptors"

  dt_step "the playlist is whole: the song and every file handed over"
  save_playlist "$work/saved.m3u"
  expect_bytes "$work/saved.m3u" "$work/song.mp3" "${answered[@]}"
  exit_program
  ;;
cannot_listen)
  # Something that is no socket sits at the socket's path: the first start
  # runs, says why, and lets a later start run on its own with its files.
  window_mode
  in_the_way=$(socket_path)
  mkdir -p -m 700 "$(dirname "$in_the_way")"
  mkdir "$in_the_way"
  trap 'rmdir "$in_the_way" 2>/dev/null' EXIT
  start_first
  dt_wait_window Tunewell >/dev/null || dt_fail "no main window"
  dt_wait 10 grep -q "(Is a directory); a later start will open a window of its own" "$log" \
    || dt_fail "no reason given: $(cat "$log")"
  : >"$work/a.mp3"
  dt_step "a later start opens a window of its own with its file"
  "$tunewell" "$work/a.mp3" >>"$log" 2>&1 &
  second=$!
  dt_wait 10 main_windows 2 || dt_fail "the later start opened no window"
  dt_ended "$second" && dt_fail "the later start ended"
  kill "$second"
  exit_program
  ;;
drag_latin1_name)
  window_mode
  start_first
  main=$(dt_wait_window Tunewell) || dt_fail "no main window"
  latin1=$'caf\xe9 song.mp3'
  song="$work/$latin1"
  : >"$song"
  printf 'file://%s\r\n' "$(percent_encode "$song")" >"$work/uri-list"

  dt_step "a real drag from another program onto the playlist"
  "$helper" "$work/uri-list" >"$work/drag.out" 2>&1 &
  source_window=$(dt_wait_window "Drag source") || dt_fail "the drag source did not appear"
  read -r sx sy < <(dt_centre "$source_window")
  read -r mx my < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
  tx=$((mx + list_x)) ty=$((my + list_y))
  xdotool mousemove "$sx" "$sy"
  dt_wait 5 dt_pointer_at "$sx" "$sy" || dt_fail "the pointer did not reach the drag source"
  xdotool mousedown 1
  # A hand moves in steps; each motion lets the two programs speak XDND.
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + (tx - sx) * step / 10)) $((sy + (ty - sy) * step / 10))
    sleep 0.1
  done
  xdotool mouseup 1
  dt_wait 10 grep -q . "$work/drag.out" || dt_fail "the drag did not end"
  grep -qx dropped "$work/drag.out" || dt_fail "the drop was refused: $(cat "$work/drag.out")"
  dt_no_window songdock || dt_fail "a message box appeared"

  dt_step "the entry holds the file's exact bytes"
  save_playlist "$work/saved.m3u"
  expect_bytes "$work/saved.m3u" "$song"
  exit_program
  ;;
*)
  dt_fail "unknown case $case_name"
  ;;
esac
echo PASS
