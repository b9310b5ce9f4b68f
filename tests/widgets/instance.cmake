# Files from the command line or a later start, through the real main window.
tunewell_gtest(widgets_open_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_files_test.cpp
  LIBS tunewell_app LABELS widgets)
