#pragma once
// What the benchmarks of the real main window share: a scratch folder for the
// run, and the run itself, offscreen, with the option store kept in that
// folder so that no benchmark reads or changes the user's.
#include <QString>

namespace benchsupport {

// A path in the run's scratch folder.
QString scratch(const QString& name);

// Runs the benchmarks the command line asks for in a QApplication (on the
// offscreen platform unless QT_QPA_PLATFORM names one), or with none for
// benchmarks whose children make their own; main()'s status.
int runBenchmarks(int argc, char** argv, bool withApplication = true);

} // namespace benchsupport
