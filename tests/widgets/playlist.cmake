# The playlist editor through the real main window, with the dialog doubles.
tunewell_gtest(widgets_playlist SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_test.cpp
  LIBS tunewell_app LABELS widgets)
# ShowFileDialog over the real Qt dialog widget, driven as a user would.
tunewell_gtest(widgets_playlist_filedialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_filedialog_test.cpp
  LIBS tunewell_platform_gui LABELS widgets)
