# The playlist editor on the desktop session: Qt's file dialog driven with real
# keystrokes to add a song and to save the playlist.
tunewell_desktop_test(NAME desktop_playlist_add_and_save
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/playlist_desktop.sh $<TARGET_FILE:tunewell>
  TIMEOUT 120)
