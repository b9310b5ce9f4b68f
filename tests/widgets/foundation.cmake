tunewell_gtest(widgets_foundation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/config_window_test.cpp
  LIBS tunewell_app LABELS widgets)
