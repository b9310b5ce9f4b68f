# Copying a playlist with its files: the names and the list of the plan, and
# the copy of one file on a real folder.
tunewell_gtest(unit_copy SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_test.cpp
  LIBS tunewell_playlist LABELS unit)
