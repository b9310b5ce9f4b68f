# Helpers for desktop tests written in bash; source "$TUNEWELL_DESKTOP_LIB".
# Every wait is bounded: a helper that times out prints why and returns 1.
# Window names are matched whole ("songdock" does not match "songdock 2").

# dt_fail MESSAGE: ends the test with a message on stderr.
dt_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# dt_step MESSAGE: what the test is about to check, for the log.
dt_step() { echo "--- $(date +%T.%3N) $*"; }

# dt_wait SECONDS command...: polls until the command succeeds.
dt_wait() {
  local tries=$(($1 * 20))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

# dt_windows NAME: ids of the visible top-level windows named NAME, one a line.
dt_windows() {
  local re
  re="^$(printf '%s' "$1" | sed 's/[][\.*^$(){}+?|]/\\&/g')\$"
  xdotool search --onlyvisible --name "$re" 2>/dev/null
}

# dt_wait_window NAME [SECONDS]: waits until a window named NAME is visible and
# prints its id.
dt_wait_window() {
  local name=$1 seconds=${2:-20}
  if ! dt_wait "$seconds" dt_windows "$name"; then
    echo "no visible window \"$name\" within $seconds s" >&2
    return 1
  fi
  dt_windows "$name" | head -n 1
}

dt_no_window() { [ -z "$(dt_windows "$1")" ]; }

# dt_wait_no_window NAME [SECONDS]: waits until no window named NAME is visible.
dt_wait_no_window() {
  local name=$1 seconds=${2:-20}
  dt_wait "$seconds" dt_no_window "$name" && return 0
  echo "window \"$name\" still visible after $seconds s" >&2
  return 1
}

# dt_tray_panel: the id of trayer's panel, the window that embeds tray icons.
dt_tray_panel() { xdotool search --onlyvisible --class trayer 2>/dev/null | head -n 1; }

# dt_tray_icons: ids of the windows embedded in the tray, one a line. trayer
# wraps each embedded icon in a socket window of its own.
dt_tray_icons() {
  local panel socket
  panel=$(dt_tray_panel)
  [ -n "$panel" ] || return 0
  for socket in $(xwininfo -children -id "$panel" 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    xwininfo -children -id "$socket" 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'
  done
}

dt_tray_icon_count() { dt_tray_icons | wc -l; }
dt_tray_has() { [ "$(dt_tray_icon_count)" -eq "$1" ]; }

# dt_wait_tray_icons COUNT [SECONDS]: waits until the tray holds COUNT icons.
dt_wait_tray_icons() {
  local count=$1 seconds=${2:-20}
  dt_wait "$seconds" dt_tray_has "$count" && return 0
  echo "the tray holds $(dt_tray_icon_count) icon(s), not $count, after $seconds s" >&2
  return 1
}

# dt_centre WINDOW: the absolute "x y" of the middle of a window.
dt_centre() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {printf "%d %d\n", x + w / 2, y + h / 2}'
}

# dt_click_at X Y BUTTON [REPEAT]: a real pointer click (XTest) at a screen point.
# Separate calls are kept apart by more than the double-click interval (Qt's is
# 400 ms), so that two single clicks in a row are never taken for a double click;
# a double click is one call with REPEAT 2.
DT_LAST_CLICK_MS=0
dt_click_at() {
  local now gap
  now=$(date +%s%3N)
  gap=$((now - DT_LAST_CLICK_MS))
  if [ "$gap" -lt 700 ]; then
    sleep "0.$(printf '%03d' $((700 - gap)))"
  fi
  # Not "mousemove --sync": it hangs when the pointer is already there.
  xdotool mousemove "$1" "$2"
  dt_wait 5 dt_pointer_at "$1" "$2" || { echo "the pointer did not reach $1,$2" >&2; return 1; }
  xdotool click --repeat "${4:-1}" --delay 80 "$3"
  DT_LAST_CLICK_MS=$(date +%s%3N)
}

dt_pointer_at() { [ "$(xdotool getmouselocation | awk '{print $1, $2}')" = "x:$1 y:$2" ]; }

# dt_click_in WINDOW X Y [BUTTON]: clicks at X,Y inside a window's client area,
# in pixels (a control at twips (L, T, W, H) has its middle at
# ((L + W/2) / 15, (T + H/2) / 15)).
dt_click_in() {
  local ox oy
  read -r ox oy < <(xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
  dt_click_at $((ox + $2)) $((oy + $3)) "${4:-1}"
}

# dt_press WINDOW KEY...: activates a window and types keys into it.
dt_press() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$@"
}

# dt_dialog_active WINDOW: the window is there and has the keyboard.
dt_dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Picks a file in the program's file dialog by typing its path and accepting it.
dt_choose_in_dialog() {
  local title="Please Select a Command Prompt" dialog typed returns
  dialog=$(dt_wait_window "$title") || dt_fail "no file dialog titled \"$title\""
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  # Keys go in only while the dialog has the keyboard, so none reaches the
  # main window. The completion that the folders' listing pops up while the
  # path is typed can take a Return, come late, or swallow a key as it
  # opens; so Return is pressed again, and the path typed again, until the
  # dialog closes.
  for typed in 1 2 3; do
    dt_wait 10 dt_dialog_active "$dialog" || break
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 -- "$1"
    for returns in 1 2 3; do
      dt_dialog_active "$dialog" || break
      xdotool key Return
      dt_wait_no_window "$title" 2 2>/dev/null && return 0
    done
  done
  dt_wait_no_window "$title" 10 || dt_fail "the file dialog did not take $1"
}

# dt_ended PID: the process has ended (a zombie waiting for its parent counts).
dt_ended() {
  local st
  st=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [ -z "$st" ] || [ "$st" = Z ]
}

# dt_wait_exit PID [SECONDS]: waits for a child of this shell to end and sets
# DT_STATUS to its exit status; returns 1 (leaving it running) on timeout.
# Call it directly, not in $(...): a subshell cannot wait for its parent's child.
dt_wait_exit() {
  local pid=$1 seconds=${2:-20}
  DT_STATUS=
  if ! dt_wait "$seconds" dt_ended "$pid"; then
    echo "process $pid still running after $seconds s" >&2
    return 1
  fi
  wait "$pid"
  DT_STATUS=$?
}

# dt_store_value KEY: a key of the program's option store, as stored on disk.
dt_store_value() {
  sed -n "s/^$1=//p" "$XDG_CONFIG_HOME/Tunewell/Tunewell.conf" 2>/dev/null
}

# dt_write_store KEY=VALUE...: writes the option store file with plain values
# (no characters that the store would quote).
dt_write_store() {
  mkdir -p "$XDG_CONFIG_HOME/Tunewell"
  {
    echo '[Mp3%20Player]'
    printf '%s\n' "$@"
  } >"$XDG_CONFIG_HOME/Tunewell/Tunewell.conf"
}

# dt_show_output_on_failure FILE: if the test fails, its log ends with the
# program's output, collected in FILE.
dt_show_output_on_failure() {
  DT_OUTPUT=$1
  trap dt_show_output EXIT
}

dt_show_output() {
  local rc=$?
  if [ "$rc" -ne 0 ] && [ -s "$DT_OUTPUT" ]; then
    echo "--- the program's output" >&2
    cat "$DT_OUTPUT" >&2 || true
  fi
}

# dt_start_window TUNEWELL [FOLDER]: starts the program in FOLDER (default:
# here) with a store that shows the window and plays nothing, and waits for
# the main window. Sets DT_PROGRAM to its pid and DT_MAIN to the window's id;
# its output goes to $TUNEWELL_TEST_DIR/tunewell.out.
# Call it directly, not in $(...): the program must be a child of this shell.
dt_start_window() {
  local tunewell=$1 folder=${2:-.}
  # The window of a program an earlier test ended may still be on screen for
  # a moment; it must not be taken for this one's.
  dt_wait_no_window Tunewell 10 || dt_fail "a window of an earlier program is still open"
  dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0
  (cd "$folder" && exec "$tunewell") >"$TUNEWELL_TEST_DIR/tunewell.out" 2>&1 &
  DT_PROGRAM=$!
  dt_show_output_on_failure "$TUNEWELL_TEST_DIR/tunewell.out"
  DT_MAIN=$(dt_wait_window Tunewell) || dt_fail "no main window"
}

# dt_save_as PATH: Save As.. in the main window into PATH, waiting for the file.
dt_save_as() {
  dt_click_in "$DT_MAIN" 120 204 # cmd_save, twips 1320 2880 975 375
  dt_choose_in_dialog "$1"
  dt_wait 10 test -s "$1" || dt_fail "nothing was saved at $1"
}

# dt_exit_window: Exit in the main window; the program must end with status 0.
dt_exit_window() {
  dt_click_in "$DT_MAIN" 200 292 # cmd_quite, twips 2520 4200 975 375
  dt_wait_exit "$DT_PROGRAM" 20 || dt_fail "the program did not end"
  [ "$DT_STATUS" = 0 ] || dt_fail "the program ended with status $DT_STATUS"
}

# Makes "$1/$2.mp3", a short MP3 that speaks "$2". The tools work in a short
# folder of their own: espeak-ng cuts the path it writes to at 199 characters,
# which a deep build folder reaches.
dt_spoken_mp3() {
  local short status
  short=$(mktemp -d /tmp/dt-speak.XXXXXX) || return 1
  espeak-ng -w "$short/spoken.wav" "$2" && lame --quiet "$short/spoken.wav" "$short/spoken.mp3" \
    && mv "$short/spoken.mp3" "$1/$2.mp3"
  status=$?
  rm -rf "$short"
  return "$status"
}

# Makes $1 a home for mpv without sound or video, logging to $2. mpv cuts its
# log at every start and Play starts it twice, so it writes into a pipe that
# one cat empties into $2, keeping every run's lines.
dt_mpv_home() {
  mkdir -p "$1"
  mkfifo "$1/log.fifo"
  cat 0<>"$1/log.fifo" >>"$2" &
  printf 'ao=null\nvo=null\nlog-file=%s\n' "$1/log.fifo" >"$1/mpv.conf"
}

# dt_mpv_player TUNEWELL: mpv as the stored player, for a program started in
# window mode. The program is copied to $DT_BIN/tunewell, a folder whose name
# has a blank (Play writes tmp.m3u beside the program); $DT_MPV_HOME is mpv's
# home, logging to $TUNEWELL_TEST_DIR/mpv.log, which dt_in_mpv_log reads.
dt_mpv_player() {
  DT_MPV=/usr/bin/mpv
  [ -x "$DT_MPV" ] || dt_fail "$DT_MPV is not installed"
  DT_BIN="$TUNEWELL_TEST_DIR/my bin"
  mkdir -p "$DT_BIN"
  cp "$1" "$DT_BIN/tunewell"
  DT_MPV_HOME=$TUNEWELL_TEST_DIR/mpv
  dt_mpv_home "$DT_MPV_HOME" "$TUNEWELL_TEST_DIR/mpv.log"
  dt_write_store "Location=$DT_MPV" Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0
}

# dt_in_mpv_log TEXT: whether mpv's log holds TEXT.
dt_in_mpv_log() { grep -qF -- "$1" "$TUNEWELL_TEST_DIR/mpv.log"; }
