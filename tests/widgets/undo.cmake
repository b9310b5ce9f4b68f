# Undo, redo and the playlist's context menu through the real main window.
tunewell_gtest(widgets_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_test.cpp LIBS tunewell_app LABELS widgets)
