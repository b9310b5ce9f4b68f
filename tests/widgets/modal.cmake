tunewell_gtest(widgets_modal SOURCES ${CMAKE_CURRENT_LIST_DIR}/modal_test.cpp
  LIBS tunewell_platform_gui LABELS widgets)
