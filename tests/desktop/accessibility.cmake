# The running program read through AT-SPI, each test on a private D-Bus session
# with its own accessibility bus:
#   tree                  what a screen reader finds in each window
#   enter_and_shortcuts   Enter on focused buttons in every window, the main
#                         window's shortcuts and Save As..'s extension, with
#                         real keys from xdotool
#   menu                  the playlist's context menu, opened four times in a
#                         row: named Playlist and holding its items each time
#   german                under LANG=de_DE.UTF-8: a message of ours, the
#                         windows' titles and buttons in German
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
foreach(case IN ITEMS tree enter_and_shortcuts menu focus german)
  set(script accessibility_desktop.py)
  if(case STREQUAL enter_and_shortcuts)
    set(script keys_window_desktop.py)
  elseif(case STREQUAL menu)
    set(script menu_desktop.py)
  elseif(case STREQUAL focus)
    set(script focus_desktop.py)
  elseif(case STREQUAL german)
    set(script german_desktop.py)
  endif()
  tunewell_desktop_test(NAME desktop_accessibility.${case}
    COMMAND ${DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/${script} $<TARGET_FILE:tunewell>
    TIMEOUT 180)
endforeach()
