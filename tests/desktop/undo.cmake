# Undo on the desktop session: Random taken back with Ctrl+Z and made again
# with Ctrl+Shift+Z through real keystrokes; the context menu by a real right
# click.
tunewell_desktop_test(NAME desktop_undo_random
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/undo_desktop.sh $<TARGET_FILE:tunewell>
  TIMEOUT 150)
