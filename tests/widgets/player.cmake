# Play, Play List, autoplay, the tray's left click and the Browse buttons, on
# real windows with the service doubles and the stand-in player.
tunewell_gtest(widgets_player SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_test.cpp
  LIBS tunewell_app player_test_support LABELS widgets)
target_compile_definitions(widgets_player PRIVATE TUNEWELL_FAKE_PLAYER="$<TARGET_FILE:player_fake>")
add_dependencies(widgets_player player_fake)
tunewell_gtest_as_nobody(widgets_player PlayerTest.PlayNeverWritesThroughALinkPlantedInAFolderOthersMayWriteTo)
