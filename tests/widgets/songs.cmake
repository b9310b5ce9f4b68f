# The songs behind the entries through the real main window: with a tag
# source the test fills, and with the program's reader over MP3s lame writes.
tunewell_gtest(widgets_songs SOURCES ${CMAKE_CURRENT_LIST_DIR}/songs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/songs_library_test.cpp LIBS tunewell_app LABELS widgets)
