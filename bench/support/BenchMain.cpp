// The main function of every benchmark program: a temporary home (so nothing touches the
// user's files) and an application object, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

// The environment is set before the application object exists, because Qt picks its platform
// plugin while constructing it.
int main(int argc, char** argv)
{
    // Declared before the application, so it is destroyed after it, removing the folder and its
    // contents.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brindlet-bench-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    for (const char* sub : {"config", "data", "cache", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    }
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    // A platform the caller has set wins, such as xcb; otherwise no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Takes effect only if set before the application is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);

    ::benchmark::Initialize(&argc, argv);
    // Qt and Initialize have already taken their own options out of argv, so a leftover such as a
    // mistyped flag ends the run.
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
