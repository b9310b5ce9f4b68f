# The bounded read, the text an entry is shown by, and paths in messages.
tunewell_gtest(unit_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp
  LIBS tunewell_playlist LABELS unit)
