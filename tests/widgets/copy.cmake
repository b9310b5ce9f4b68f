# Copy Playlist and Files through the real dialog: real copies into temporary
# folders and small file systems mounted by the test (full, filling up).
tunewell_gtest(widgets_copy SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.h
  LIBS tunewell_app LABELS widgets)
