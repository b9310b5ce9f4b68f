# Start-up, from exec to the first window mapped on a real X display, beside a
# Qt window with one label built the same way; both started as whole processes.
add_executable(startup_minimal_window ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(startup_minimal_window PRIVATE Qt6::Widgets)
find_package(X11 REQUIRED)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark X11::X11 X11::Xdamage)
target_compile_definitions(bench_startup PRIVATE
  TUNEWELL_PROGRAM="$<TARGET_FILE:tunewell>"
  MINIMAL_WINDOW_PROGRAM="$<TARGET_FILE:startup_minimal_window>")
add_dependencies(bench_startup tunewell startup_minimal_window)
