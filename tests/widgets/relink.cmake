# Relink Missing Files through the real main window and its dialog: the menu
# item, the folder, the search with its progress and Cancel, the ticks, and
# Relink as one undo step.
tunewell_gtest(widgets_relink SOURCES ${CMAKE_CURRENT_LIST_DIR}/relink_dialog_test.cpp
  LIBS tunewell_app LABELS widgets)
