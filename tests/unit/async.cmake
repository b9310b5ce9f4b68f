tunewell_gtest(unit_async
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/async_test.cpp
  LIBS tunewell_platform LABELS unit)
