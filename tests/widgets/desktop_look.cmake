# The windows under a dark palette (caption contrast measured on the pixels)
# and the icons at a scale factor of 2.
tunewell_gtest(widgets_desktop_look
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_look_test.cpp
  LIBS tunewell_app LABELS widgets)
