tunewell_gtest(unit_foundation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tray_test.cpp
  LIBS tunewell_app LABELS unit)
add_test(NAME tunewell_without_display
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/no_display_test.sh $<TARGET_FILE:tunewell>)
set_tests_properties(tunewell_without_display PROPERTIES LABELS unit ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
