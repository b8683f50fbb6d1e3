// `brindlet --toggle-quick-insert` against a running instance, as a desktop key binding runs it:
// from starting the command to the running instance having shown or hidden the panel, and the
// command's own run time. The peer in the same run is the application program started with the
// same argument, which builds a whole GUI application before it hands over (how the command
// worked before it had a launcher of its own).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

QProcessEnvironment environmentIn(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString root = home.path();
    environment.insert("HOME", root);
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
    if (!environment.contains("DISPLAY")) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    environment.insert("BRINDLET_TRACE_LIFECYCLE", "1");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the benchmarks may run as root
    return environment;
}

// Reads the process's output until `marker` shows up past `from`; false after 30 s.
bool waitFor(QProcess& process, QByteArray& output, const QByteArray& marker, qsizetype from = 0)
{
    QElapsedTimer timer;
    timer.start();
    while (output.indexOf(marker, from) < 0) {
        if (timer.elapsed() > 30000 || process.state() == QProcess::NotRunning) {
            return false;
        }
        process.waitForReadyRead(5);
        output += process.readAllStandardOutput();
    }
    return true;
}

struct RunningInstance {
    QTemporaryDir home;
    QProcess process;
    QByteArray output;

    RunningInstance()
    {
        QDir(home.path()).mkpath("runtime");
        QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProcessEnvironment(environmentIn(home));
        process.start(QStringLiteral(BRINDLET_BINARY), {});
    }
    ~RunningInstance()
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

void toggle(benchmark::State& state, const QString& program)
{
    RunningInstance instance;
    if (!waitFor(instance.process, instance.output, "didFinishLaunching")) {
        state.SkipWithError("the application did not start");
        return;
    }
    std::vector<double> commandTimes;
    std::vector<double> toggleTimes;
    for (auto _ : state) {
        const qsizetype from = instance.output.size();
        QElapsedTimer command;
        command.start();
        QProcess forwarder;
        forwarder.setProcessEnvironment(instance.process.processEnvironment());
        forwarder.start(program, { QStringLiteral("--toggle-quick-insert") });
        forwarder.waitForFinished(30000);
        commandTimes.push_back(static_cast<double>(command.nsecsElapsed()) / 1e6);
        if (!waitFor(instance.process, instance.output, "quickInsertToggled", from)) {
            state.SkipWithError("the panel was not toggled");
            break;
        }
        toggleTimes.push_back(static_cast<double>(command.nsecsElapsed()) / 1e6);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["command_ms_median"] = median(commandTimes);
    state.counters["toggled_ms_median"] = median(toggleTimes);
}

void BM_ToggleCommand(benchmark::State& state)
{
    toggle(state, QStringLiteral(BRINDLET_BINARY));
}
BENCHMARK(BM_ToggleCommand)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

void BM_ToggleThroughTheApplicationProgram(benchmark::State& state)
{
    toggle(state, QFileInfo(QStringLiteral(BRINDLET_BINARY)).dir().filePath(QStringLiteral("brindlet-app")));
}
BENCHMARK(BM_ToggleThroughTheApplicationProgram)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

} // namespace
