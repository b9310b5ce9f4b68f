# The kept playlist: its file, the pace of its writes, the set-aside at start.
tunewell_gtest(unit_keep SOURCES ${CMAKE_CURRENT_LIST_DIR}/keep_test.cpp LIBS tunewell_playlist LABELS unit)
