# The player start: what each caller starts, when a program cannot be started,
# the temporary playlist. The stand-in player is shared with the widget and
# desktop tests.
add_executable(player_fake ${CMAKE_CURRENT_LIST_DIR}/../support/fake_player.cpp)

add_library(player_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/../support/player_log.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/player_log.h)
target_link_libraries(player_test_support PUBLIC Qt6::Core Qt6::Test)

tunewell_gtest(unit_player SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_test.cpp
  LIBS tunewell_app player_test_support LABELS unit)
target_compile_definitions(unit_player PRIVATE TUNEWELL_FAKE_PLAYER="$<TARGET_FILE:player_fake>")
add_dependencies(unit_player player_fake)
# Another user's file needs root to make; the rest holds for any user.
tunewell_gtest_as_nobody(unit_player Table/PlayerTemporaryPlaylistUnsafe.*:-*FileOfAnotherUser*)
