# Relink Missing Files on the desktop session: a Windows-made extended list
# opened from the command line, its music found below another folder past a
# decoy of the same name, relinked through the real dialog with real keys,
# then taken back with one Ctrl+Z; read back through AT-SPI.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
tunewell_desktop_test(NAME desktop_relink.windows_list
  COMMAND ${DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/relink_desktop.py $<TARGET_FILE:tunewell>
  TIMEOUT 180)
