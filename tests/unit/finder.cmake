tunewell_gtest(unit_finder SOURCES ${CMAKE_CURRENT_LIST_DIR}/finder_test.cpp LIBS tunewell_finder LABELS unit)
