# The player on a real desktop: a left click on the tray icon hands the stored
# playlist to the stand-in player, and Debian's mpv plays what Play and Play
# List give it.
tunewell_desktop_test(NAME desktop_player_tray_left_click
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/player_tray_click.sh $<TARGET_FILE:tunewell> $<TARGET_FILE:player_fake>
  TIMEOUT 120)
tunewell_desktop_test(NAME desktop_player_mpv
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/player_mpv.sh $<TARGET_FILE:tunewell>
  TIMEOUT 180)
