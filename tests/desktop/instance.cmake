# One instance per display on the desktop session: later starts with and
# without files, a stale socket after a crash, a flood of connections, and a
# real drag from another program with a Latin-1 file name.
add_executable(drag_source ${CMAKE_CURRENT_LIST_DIR}/drag_source.cpp)
target_link_libraries(drag_source PRIVATE Qt6::Widgets)

tunewell_desktop_test(NAME desktop_instance.later_start_shows
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/instance_desktop.sh later_start_shows $<TARGET_FILE:tunewell>
          $<TARGET_FILE:winplay3_window>
  TIMEOUT 120)
foreach(case later_start_hands_over_files first_start_with_files unsafe_runtime_folder stale_socket
             descriptors_run_out cannot_listen)
  tunewell_desktop_test(NAME desktop_instance.${case}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/instance_desktop.sh ${case} $<TARGET_FILE:tunewell>
    TIMEOUT 120)
endforeach()
tunewell_desktop_test(NAME desktop_instance.connection_flood
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/instance_desktop.sh connection_flood $<TARGET_FILE:tunewell>
          ${CMAKE_CURRENT_LIST_DIR}/connection_flood.py
  TIMEOUT 180)
tunewell_desktop_test(NAME desktop_instance.drag_latin1_name
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/instance_desktop.sh drag_latin1_name $<TARGET_FILE:tunewell>
          $<TARGET_FILE:drag_source>
  TIMEOUT 120)
