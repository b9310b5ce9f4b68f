tunewell_gtest(unit_foundation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tray_test.cpp
  LIBS tunewell_app LABELS unit)
