# Save As.., Load, Add and Play over real files on small file systems mounted
# by the test itself (full, read-only), named pipes, devices and huge files.
tunewell_gtest(widgets_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/scratch_mount.h
  LIBS tunewell_app LABELS widgets)
