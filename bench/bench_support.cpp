/*
 * Runs a benchmark program inside one temporary folder that lives on runBenchmarks()'s stack and
 * is lent to scratch() through g_dir, so scratch() may be called only while the benchmarks run.
 */
#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace benchsupport {

namespace {
QTemporaryDir* g_dir = nullptr;
}

QString scratch(const QString& name) { return QDir(g_dir->path()).filePath(name); }

int runBenchmarks(int argc, char** argv, bool withApplication)
{
    // The environment is set before the QApplication exists, because the platform plugin is chosen
    // when it is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    g_dir = &home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath(QStringLiteral("state")).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit()); // made 0700, as Qt wants it
    // Declared after home, so it is destroyed first, while the folder still exists.
    std::optional<QApplication> app;
    if (withApplication) {
        app.emplace(argc, argv);
        // Otherwise a benchmark closing its last window would ask the application to quit in
        // mid-run.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dir = nullptr;
    return 0;
}

} // namespace benchsupport
