# The built program on the desktop session: start-up, tray icon, closing.
foreach(case first_start second_start_tray ok_hides_window wm_close_with_tray wm_close_without_tray tray_clicks)
  tunewell_desktop_test(NAME desktop_foundation.${case}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/foundation_test.sh ${case} $<TARGET_FILE:tunewell>
    TIMEOUT 120)
endforeach()
