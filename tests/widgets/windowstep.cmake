# A window's step off the interface thread: the quick answer, the modal
# dialog of a slow one, Escape, a cancel and a window that is gone.
tunewell_gtest(widgets_windowstep SOURCES ${CMAKE_CURRENT_LIST_DIR}/windowstep_test.cpp
  LIBS tunewell_app LABELS widgets)
