# The built program on the desktop session: start-up, tray icon, closing.
foreach(case first_start second_start_tray ok_hides_window wm_close_with_tray wm_close_without_tray
             dialog_open_clicks config_close_acts_as_cancel)
  tunewell_desktop_test(NAME desktop_foundation.${case}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/foundation_test.sh ${case} $<TARGET_FILE:tunewell>
    TIMEOUT 120)
endforeach()
# player_fake (the stand-in player) comes with the player tests.
tunewell_desktop_test(NAME desktop_foundation.tray_clicks
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/foundation_test.sh tray_clicks $<TARGET_FILE:tunewell> $<TARGET_FILE:player_fake>
  TIMEOUT 120)
