# CenterForm under a real window manager: each window's outer frame sits in
# the middle of the screen.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
tunewell_desktop_test(NAME desktop_centre.outer_frames
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/centre_desktop.py $<TARGET_FILE:tunewell>
  TIMEOUT 120)
