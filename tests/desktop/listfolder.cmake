# Relative entries on a real desktop: mpv plays, from what Play wrote, the
# file the selected entry of a loaded list names.
tunewell_desktop_test(NAME desktop_listfolder_mpv
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/listfolder_mpv.sh $<TARGET_FILE:tunewell>
  TIMEOUT 180)
