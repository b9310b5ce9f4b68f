# The keyboard on the running program: Enter on focused buttons in every
# window, the main window's shortcuts, Save As..'s extension; real keys from
# xdotool, results read from files and the AT-SPI tree (private D-Bus session).
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
tunewell_desktop_test(NAME desktop_keyboard.enter_and_shortcuts
  COMMAND ${DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/keys_window_desktop.py
          $<TARGET_FILE:tunewell>
  TIMEOUT 180)
