# Playlists made by other programs through the real main window: Play with the
# stand-in player, the clean-ups on extended M3U, the list's folder on every
# way in, Save As.. into another folder, the path items and the copy item.
tunewell_gtest(widgets_listfolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/listfolder_window_test.cpp
  LIBS tunewell_app player_test_support LABELS widgets)
target_compile_definitions(widgets_listfolder PRIVATE TUNEWELL_FAKE_PLAYER="$<TARGET_FILE:player_fake>")
add_dependencies(widgets_listfolder player_fake)
