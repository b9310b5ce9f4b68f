# Each window's icon as the window manager gets it, at scale factors 1 and 2.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
tunewell_desktop_test(NAME desktop_window_icon.sizes_handed_to_the_window_manager
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_icon_desktop.py $<TARGET_FILE:tunewell>
  TIMEOUT 120)
