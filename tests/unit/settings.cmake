tunewell_gtest(unit_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp LIBS tunewell_settings LABELS unit)
