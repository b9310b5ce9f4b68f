tunewell_gtest(widgets_foundation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/config_window_test.cpp
  LIBS tunewell_app LABELS widgets)

# Root reads every file, so the unreadable store file runs once more as nobody.
tunewell_gtest_as_nobody(widgets_foundation UnreadableStore.FileWithoutPermissions)
