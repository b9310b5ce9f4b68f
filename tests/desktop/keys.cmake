# The X11 keystroke service against real windows on the desktop session: a
# stand-in for the player's window ("Winplay3") logs the keys it gets.
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)

add_executable(winplay3_window ${CMAKE_CURRENT_LIST_DIR}/winplay3_window.cpp)
target_link_libraries(winplay3_window PRIVATE X11::X11)

add_executable(keys_desktop ${CMAKE_CURRENT_LIST_DIR}/keys_desktop_test.cpp)
target_link_libraries(keys_desktop PRIVATE tunewell_test_support tunewell_app player_test_support
  PkgConfig::XDO X11::X11)
target_compile_definitions(keys_desktop PRIVATE
  TUNEWELL_WINPLAY3_WINDOW="$<TARGET_FILE:winplay3_window>"
  TUNEWELL_FAKE_PLAYER="$<TARGET_FILE:player_fake>")
add_dependencies(keys_desktop winplay3_window player_fake)

foreach(case IN ITEMS
    Winplay3ReceivesAltLeftDownAndNInOrder
    ExactTitleIsPreferredToOneBeginningWithIt
    TitleBeginningWithItIsTakenWhenNoneIsExact
    NoSuchWindowSendsNothing
    RefusedActivationSendsNothing
    NothingSentOnceAnotherWindowHasTakenOver
    PlayListWithChkMinSendsTheMinimiseKeysToWinplay3)
  tunewell_desktop_test(NAME keys_desktop.${case}
    COMMAND $<TARGET_FILE:keys_desktop> --gtest_filter=KeysDesktop.${case})
endforeach()
