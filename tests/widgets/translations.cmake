# The program in German and French: the translations built into the build
# folder are loaded by the locale with Qt's own, every caption fits its
# control in each language, and English and C locales load nothing.
tunewell_gtest(widgets_translations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translations_test.cpp
  LIBS tunewell_app LABELS widgets)
target_compile_definitions(widgets_translations PRIVATE TUNEWELL_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(widgets_translations tunewell_lrelease)
