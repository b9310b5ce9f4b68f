tunewell_gtest(widgets_foundation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/config_window_test.cpp
  LIBS tunewell_app LABELS widgets)

# Root reads every file, so the unreadable store file runs once more as nobody.
find_program(TUNEWELL_SETPRIV setpriv)
if(TUNEWELL_SETPRIV)
  add_test(NAME UnreadableStore.FileWithoutPermissions.AsNobody
    COMMAND sh -c "if [ \"$(id -u)\" != 0 ]; then echo 'not root: the ordinary run covers this'; exit 77; fi; if ! \"$0\" --reuid=nobody --regid=nogroup --clear-groups test -x \"$1\"; then echo 'nobody cannot run the test binary here'; exit 77; fi; exec \"$0\" --reuid=nobody --regid=nogroup --clear-groups \"$1\" \"$2\""
            ${TUNEWELL_SETPRIV} $<TARGET_FILE:widgets_foundation> --gtest_filter=UnreadableStore.FileWithoutPermissions)
  set_tests_properties(UnreadableStore.FileWithoutPermissions.AsNobody PROPERTIES
    LABELS widgets
    SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;TMPDIR=/tmp;HOME=/tmp"
    FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED")
endif()
