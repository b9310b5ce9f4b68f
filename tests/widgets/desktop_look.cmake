# The windows on a user's desktop: under a dark palette (caption contrast
# measured on the pixels), the icons at a scale factor of 2, Qt's translations,
# the README shown, and the keyboard (Enter on buttons, the shortcuts).
tunewell_gtest(widgets_desktop_look
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_look_test.cpp ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp
  LIBS tunewell_app LABELS widgets)
