#!/usr/bin/env bash
# The built program on a real desktop: start-up, the tray icon, closing.
#   foundation_test.sh CASE PATH-OF-TUNEWELL [PATH-OF-STAND-IN-PLAYER]
# Runs under scripts/desktop-run (a private, empty option store per case).
set -uo pipefail
# shellcheck source=desktop-lib.sh
source "$TUNEWELL_DESKTOP_LIB"

case_name=$1
tunewell=$2
shift 2
log=$TUNEWELL_TEST_DIR/tunewell.log
pid=

# Client-area positions of main-window buttons: the middle of their boxes.
exit_x=200 exit_y=292 # cmd_quite, twips 2520 4200 975 375
ok_x=120 ok_y=292     # cmd_ok, twips 1320 4200 975 375

start_program() {
  "$tunewell" >>"$log" 2>&1 &
  pid=$!
}

dt_show_output_on_failure "$log"

# The location message of every start without a stored player: dismissed with
# Return, as a user would.
dismiss_location_message() {
  local box
  dt_step "the location message (title \"songdock\") appears"
  box=$(dt_wait_window songdock) || dt_fail "no location message"
  dt_press "$box" Return
  dt_wait_no_window songdock 10 || dt_fail "the message did not close on Return"
}

expect_exit_status_0() {
  dt_wait_exit "$pid" 20 || dt_fail "the program did not end"
  [ "$DT_STATUS" = 0 ] || dt_fail "the program ended with status $DT_STATUS, not 0"
  pid=
}

click_exit() {
  local main
  main=$(dt_wait_window Tunewell) || dt_fail "no main window to click Exit in"
  dt_step "Exit"
  dt_click_in "$main" $exit_x $exit_y
}

starts_at_least() { [ "$(wc -l <"$starts")" -ge "$1" ]; }

tray_icon_centre() {
  local icon
  icon=$(dt_tray_icons | head -n 1)
  [ -n "$icon" ] || dt_fail "no icon in the tray"
  dt_centre "$icon"
}

# First start on an empty store: message, then the main window and no icon;
# Exit ends the program with status 0.
first_start() {
  start_program
  dismiss_location_message
  dt_step "the main window is shown, without a tray icon"
  dt_wait_window Tunewell >/dev/null || dt_fail "no main window after the message"
  dt_tray_has 0 || dt_fail "a tray icon was added on the defaults path"
  [ "$(dt_store_value Startupsys)" = 1 ] || dt_fail "Startupsys is not stored as 1 after the first start"
  click_exit
  expect_exit_status_0
}

# The second start after the first one's defaults: message, then no window but
# an icon; a right click on it shows the main window.
second_start_to_tray() {
  start_program
  dismiss_location_message
  dt_step "an icon appears in the tray and no main window"
  dt_wait_tray_icons 1 || dt_fail "no icon in the tray"
  [ -z "$(dt_windows Tunewell)" ] || dt_fail "the main window is shown in tray mode"
  dt_step "a right click on the icon shows the main window"
  read -r x y < <(tray_icon_centre)
  dt_click_at "$x" "$y" 3
  dt_wait_window Tunewell >/dev/null || dt_fail "the right click did not show the main window"
}

case "$case_name" in
first_start)
  first_start
  ;;
second_start_tray)
  first_start
  second_start_to_tray
  click_exit
  dt_step "Exit removes the icon and ends the program"
  dt_wait_tray_icons 0 10 || dt_fail "the icon stayed in the tray after Exit"
  expect_exit_status_0
  ;;
ok_hides_window)
  # Ok hides the window; the icon brings it back.
  first_start
  second_start_to_tray
  main=$(dt_windows Tunewell | head -n 1)
  dt_step "Ok hides the main window"
  dt_click_in "$main" $ok_x $ok_y
  dt_wait_no_window Tunewell 10 || dt_fail "Ok did not hide the main window"
  dt_ended "$pid" && dt_fail "the program ended on Ok"
  read -r x y < <(tray_icon_centre)
  dt_click_at "$x" "$y" 3
  dt_wait_window Tunewell >/dev/null || dt_fail "the icon did not bring the window back after Ok"
  click_exit
  expect_exit_status_0
  ;;
wm_close_with_tray)
  # The window manager's close (Alt+F4 in fluxbox) only hides the window while
  # the icon is there to bring it back.
  first_start
  second_start_to_tray
  main=$(dt_windows Tunewell | head -n 1)
  dt_step "Alt+F4 hides the main window; the program and its icon stay"
  dt_press "$main" alt+F4
  dt_wait_no_window Tunewell 10 || dt_fail "Alt+F4 did not close the main window"
  dt_ended "$pid" && dt_fail "the program ended although its tray icon was the way back"
  dt_tray_has 1 || dt_fail "the icon went with the window"
  read -r x y < <(tray_icon_centre)
  dt_click_at "$x" "$y" 3
  dt_wait_window Tunewell >/dev/null || dt_fail "the icon did not bring the window back"
  click_exit
  dt_wait_tray_icons 0 10 || dt_fail "the icon stayed in the tray after Exit"
  expect_exit_status_0
  ;;
wm_close_without_tray)
  # Without an icon the window manager's close ends the program cleanly.
  dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0
  start_program
  main=$(dt_wait_window Tunewell) || dt_fail "no main window"
  [ -z "$(dt_windows songdock)" ] || dt_fail "a message appeared although a location is stored"
  dt_step "Alt+F4 ends the program with status 0"
  dt_press "$main" alt+F4
  expect_exit_status_0
  ;;
tray_clicks)
  # Real clicks on the icon with "play the stored list" set: a single left
  # click and a double click each start one left-click action (the player
  # alone, then with the list), never two.
  # The shared stand-in player logs one line per start: argc=N, then each
  # argument after a unit separator.
  player=${1:?tray_clicks needs the stand-in player}
  starts=$TUNEWELL_TEST_DIR/starts
  export TUNEWELL_FAKE_PLAYER_LOG=$starts
  : >"$starts"
  list=$TUNEWELL_TEST_DIR/list.m3u
  dt_write_store "Location=$player" Leftclick=1 "m3u_to_play=$list" autoplay=0 Startup=0 Startupsys=1 starthide=0
  start_program
  dt_wait_tray_icons 1 || dt_fail "no icon in the tray"
  read -r x y < <(tray_icon_centre)
  for clicks in 1 2; do
    : >"$starts"
    dt_step "$clicks left click(es) on the icon start the player once"
    dt_click_at "$x" "$y" 1 "$clicks"
    dt_wait 10 starts_at_least 2 || dt_fail "the player was not started twice (alone, then with the list)"
    [ -z "$(dt_windows Tunewell)" ] || dt_fail "a left click showed the main window"
    # A right click after them shows the window only once the program has
    # handled the left clicks; a second action's starts would follow within
    # moments of that.
    dt_click_at "$x" "$y" 3
    main=$(dt_wait_window Tunewell) || dt_fail "the right click did not show the main window"
    dt_wait 1 starts_at_least 3 && dt_fail "$clicks click(s) started the left-click action more than once:
$(cat "$starts")"
    expected=$(printf 'argc=0\nargc=1\x1f%s' "$list")
    # The two starts run side by side; their records may come in either order.
    [ "$(sort "$starts")" = "$expected" ] || dt_fail "after $clicks click(s) the player was started as:
$(cat "$starts")
instead of:
$expected"
    dt_click_in "$main" $ok_x $ok_y
    dt_wait_no_window Tunewell 10 || dt_fail "Ok did not hide the main window"
  done
  dt_click_at "$x" "$y" 3
  click_exit
  expect_exit_status_0
  ;;
config_close_acts_as_cancel)
  # The configuration window closed by the window manager (Alt+F4) or by
  # Escape acts as Cancel: the main window comes back.
  setup="Tunewell Setup "
  dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=0 starthide=0
  start_program
  for key in alt+F4 Escape; do
    main=$(dt_wait_window Tunewell) || dt_fail "no main window"
    dt_step "Configure, then $key"
    dt_click_in "$main" 40 292 # cmd_config, twips 120 4200 975 375
    box=$(dt_wait_window "$setup") || dt_fail "Configure did not show the configuration window"
    dt_no_window Tunewell || dt_fail "the main window stayed shown beside the configuration window"
    dt_press "$box" "$key"
    dt_wait_no_window "$setup" 10 || dt_fail "$key did not close the configuration window"
    dt_wait_window Tunewell >/dev/null || dt_fail "the main window did not come back after $key"
    dt_ended "$pid" && dt_fail "the program ended on $key"
  done
  click_exit
  expect_exit_status_0
  ;;
dialog_open_clicks)
  # "Ask what to play": a left click opens the file dialog; clicks on the icon
  # while it is open (left: a second dialog, right: the main window) do
  # nothing; after Cancel the icon answers again. On this XEmbed tray the
  # dialog's modality already keeps those clicks from the program, so this
  # shows what the user gets, not the busy flag (the widget tests cover that).
  dialog="Please Select a Command Prompt"
  dt_write_store Location=/bin/true Leftclick=0 m3u_to_play= autoplay=0 Startup=0 Startupsys=1 starthide=0
  start_program
  dt_wait_tray_icons 1 || dt_fail "no icon in the tray"
  read -r x y < <(tray_icon_centre)
  dt_step "a left click opens the file dialog"
  dt_click_at "$x" "$y" 1
  box=$(dt_wait_window "$dialog") || dt_fail "no file dialog after the left click"
  dt_step "left and right clicks while it is open do nothing"
  dt_click_at "$x" "$y" 1
  dt_click_at "$x" "$y" 3
  # A key sent to the dialog reaches the program after the icon's clicks;
  # once the dialog has it, anything the clicks caused is on its way.
  dt_press "$box" shift
  dt_wait 1 dt_windows Tunewell && dt_fail "a right click showed the main window while the dialog was open"
  [ "$(dt_windows "$dialog" | wc -l)" -eq 1 ] || dt_fail "a second file dialog opened"
  dt_step "Cancel (Escape) closes it; then a right click shows the main window"
  dt_press "$box" Escape
  dt_wait_no_window "$dialog" 10 || dt_fail "Escape did not close the file dialog"
  dt_click_at "$x" "$y" 3
  dt_wait_window Tunewell >/dev/null || dt_fail "the icon did not answer after the dialog closed"
  click_exit
  expect_exit_status_0
  ;;
*)
  dt_fail "no such case: $case_name"
  ;;
esac
echo "PASS: $case_name"
