# Restore Last Playlist and the last write at Exit through the real main window.
tunewell_gtest(widgets_keep SOURCES ${CMAKE_CURRENT_LIST_DIR}/keep_test.cpp LIBS tunewell_app LABELS widgets)
