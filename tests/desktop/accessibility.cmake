# What a screen reader finds: the AT-SPI tree of each window of the running
# program, on a private D-Bus session with its own accessibility bus.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
tunewell_desktop_test(NAME desktop_accessibility.tree
  COMMAND ${DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/accessibility_desktop.py
          $<TARGET_FILE:tunewell>
  TIMEOUT 120)
