# The clean-ups as plain functions, and the undo steps over two list models.
tunewell_gtest(unit_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/cleanups_test.cpp ${CMAKE_CURRENT_LIST_DIR}/history_test.cpp
  LIBS tunewell_playlist LABELS unit)
