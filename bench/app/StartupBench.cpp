// Cold start of the real program to its main window shown, and its memory once idle.
//
// Each run starts `brindlet` in a fresh home (empty store, no preference) on the offscreen
// platform and reads its lifecycle trace: "didFinishLaunching" is printed right after the start-up
// steps have run and the main window was shown. No web view is made on the way: the main window's
// first screen has no editor. Idle memory is the resident set once the warm-up has run and the
// process has been left alone for a second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

QProcessEnvironment environmentIn(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString root = home.path();
    for (const char* sub : { "config", "data", "cache", "runtime", "Documents" }) {
        QDir(root).mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("HOME", root);
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
    environment.insert("XDG_DOCUMENTS_DIR", root + "/Documents");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRINDLET_TRACE_LIFECYCLE", "1");
    return environment;
}

// Reads the process's output until it holds `marker`; false after 30 s.
bool waitFor(QProcess& process, QByteArray& output, const QByteArray& marker)
{
    QDeadlineTimer deadline(30000);
    while (!output.contains(marker)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            return false;
        }
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    return true;
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

void stop(QProcess& process)
{
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
}

void BM_ColdStartToMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        QProcess process;
        process.setProcessEnvironment(environmentIn(home));
        QByteArray output;
        state.ResumeTiming();

        process.start(QStringLiteral(BRINDLET_BINARY), {});
        const bool shown = waitFor(process, output, "didFinishLaunching");

        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the main window did not come up");
        }
        waitFor(process, output, "launchStep warmUpSqlFormatter");
        stop(process);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

void BM_IdleMemory(benchmark::State& state)
{
    double megabytes = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess process;
        process.setProcessEnvironment(environmentIn(home));
        QByteArray output;
        process.start(QStringLiteral(BRINDLET_BINARY), {});
        if (!waitFor(process, output, "launchStep warmUpSqlFormatter")) {
            state.SkipWithError("the app did not finish launching");
            break;
        }
        QThread::msleep(1000);
        megabytes = residentMegabytes(process.processId());
        stop(process);
    }
    state.counters["rss_MB"] = megabytes;
}
BENCHMARK(BM_IdleMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
