# The base layer refuses widgets: a probe source is compiled with the flags of
# each library under src/base. Plain Qt Core and a base header compile; a Qt
# Widgets header, by its short name, by its module path, and a header of the
# gui layer do not. Qt Gui is there only for the playlist's undo stack.
set(layer_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/layer_probes)
set(layer_probes
  "core~#include <QObject>\\n#include \"platform/safefile.h\"~ok"
  "qapplication~#include <QApplication>~QApplication.*(file not found|No such file)"
  "qwidget~#include <QWidget>~QWidget.*(file not found|No such file)"
  "module_path~#include <QtWidgets/QWidget>~src/base is the layer without widgets"
  "gui_header~#include \"platform/messagebox.h\"~platform/messagebox.h.*(file not found|No such file)"
  "qt_gui~#include <QGuiApplication>~QGuiApplication.*(file not found|No such file)")
set(layer_qt_gui_allowed tunewell_playlist)
foreach(probe IN LISTS layer_probes)
  string(REPLACE "~" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 expect)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${layer_probe_dir}/${name}.cpp "${text}\n")
  foreach(dir IN LISTS tunewell_base_dirs)
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/src/base/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|OBJECT|SHARED)_LIBRARY$"
         OR (name STREQUAL "qt_gui" AND target IN_LIST layer_qt_gui_allowed))
        continue()
      endif()
      add_test(NAME layers.${target}.${name}
        COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json -DTARGET=${target}
                -DPROBE=${layer_probe_dir}/${name}.cpp -DEXPECT=${expect}
                -P ${PROJECT_SOURCE_DIR}/tests/support/layer_probe.cmake)
      set_tests_properties(layers.${target}.${name} PROPERTIES LABELS unit TIMEOUT 120)
    endforeach()
  endforeach()
endforeach()
