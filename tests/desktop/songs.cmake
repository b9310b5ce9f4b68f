# Songs on a real desktop: a tagged list copied with "Write titles from tags"
# and played by Debian's mpv, which shows the copied list's titles.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
tunewell_desktop_test(NAME desktop_songs_mpv
  COMMAND ${DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/songs_desktop.py $<TARGET_FILE:tunewell>
  TIMEOUT 180)
