# Copying a playlist with its files: the names and the list of the plan, and
# the copy of one file on a real folder and on FAT through FUSE.
tunewell_gtest(unit_copy SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.h
  LIBS tunewell_playlist LABELS unit)
# The copy of a playlist and its files as a plain function, through file
# operations that race, fail or fill up.
tunewell_gtest(unit_copy_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_run_test.cpp
  LIBS tunewell_app LABELS unit)
