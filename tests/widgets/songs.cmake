# The songs behind the entries through the real main window.
tunewell_gtest(widgets_songs SOURCES ${CMAKE_CURRENT_LIST_DIR}/songs_test.cpp LIBS tunewell_app LABELS widgets)
