// Placed before Qt's own include folder for the libraries under src/base only.
// Every Qt Widgets header includes this one first, so a widget include in the
// rules or the file code stops the build here.
#error "src/base is the layer without widgets: Qt Widgets belongs in src/gui (see the root CMakeLists.txt)"
