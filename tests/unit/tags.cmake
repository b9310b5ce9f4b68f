# Songs' tags: the reader on made-up files of every kind, the cache through
# its faults (damaged, locked, a full disk), the library's order and batches.
tunewell_gtest(unit_tags
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tags_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.h
  LIBS tunewell_tags SQLite::SQLite3 LABELS unit)
