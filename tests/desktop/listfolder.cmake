# Relative entries on a real desktop: mpv plays, from what Play wrote, the
# file the selected entry of a loaded list names.
tunewell_desktop_test(NAME desktop_listfolder_mpv
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/listfolder_mpv.sh $<TARGET_FILE:tunewell>
  TIMEOUT 180)
# Lists from two folders, by one command line and by a later start, saved into
# a third; Play on entries that name no file, with the stand-in player.
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
foreach(case IN ITEMS two_folders play_no_file)
  tunewell_desktop_test(NAME desktop_listfolder.${case}
    COMMAND ${DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/listfolder_desktop.py ${case}
            $<TARGET_FILE:tunewell> $<TARGET_FILE:player_fake>
    TIMEOUT 180)
endforeach()
