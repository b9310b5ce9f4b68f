# The playlist editor on the desktop session: Qt's file dialog driven with real
# keystrokes to add a song and to save the playlist.
tunewell_desktop_test(NAME desktop_playlist_add_and_save
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/playlist_desktop.sh $<TARGET_FILE:tunewell>
  TIMEOUT 120)
# A save over a large file in a folder that takes no new file, killed from
# outside at the file's first change; the next start finds it whole and says so.
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
tunewell_desktop_test(NAME desktop_playlist_save_in_place_killed
  COMMAND ${DBUS_RUN_SESSION} -- ${CMAKE_CURRENT_LIST_DIR}/inplace_kill_desktop.sh $<TARGET_FILE:tunewell>
  TIMEOUT 180)
