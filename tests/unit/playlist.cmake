tunewell_gtest(unit_playlist SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_test.cpp LIBS tunewell_playlist LABELS unit)
