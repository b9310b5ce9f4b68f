tunewell_gtest(unit_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp LIBS tunewell_platform_gui LABELS unit)
