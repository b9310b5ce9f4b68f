tunewell_gtest(widgets_finder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/finder_window_test.cpp ${CMAKE_CURRENT_LIST_DIR}/finder_main_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/finder_walk_test.cpp ${CMAKE_CURRENT_LIST_DIR}/finder_tree.h
  LIBS tunewell_app LABELS widgets)

# Root is never denied, so the unreadable-folder case runs once more as nobody.
tunewell_gtest_as_nobody(widgets_finder FinderWindow.UnreadableFoldersAreSkippedAndNamed)
