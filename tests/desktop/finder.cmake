# The finder on the desktop session: its keys, typed for real.
tunewell_desktop_test(NAME desktop_finder_keys
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/finder_keys.sh $<TARGET_FILE:tunewell>
  TIMEOUT 120)
