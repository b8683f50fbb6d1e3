// Idle memory of the real program on a real X server, beside its peer started in the same run: a
// bare Qt window with the same GL set-up and a script context that has formatted
// "SELECT * FROM tbl" with the application's SQL formatter bundle (the program warms that
// formatter up at start-up, so the peer holds the same engine and script):
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_app_MemoryBench
//
// Each start gets a fresh home whose onboarding has been offered already, with no store (empty
// library) or with the generated 10k library (bench/store/LibraryGenerator.h) as its live
// store. The program runs under `/usr/bin/time -v`; once its window is up and its resident set has
// not moved for two seconds it counts as idle, and its /proc/PID/smaps_rollup is read (RSS and
// PSS). It is then stopped, and time's peak resident set is read as well. Every figure is the
// median of BRINDLET_MEMORY_RUNS starts (7 unless set). The goals: the program's idle RSS with
// an empty library at most 1.3 times the peer's ("x_peer"), and the 10k library's share (its
// idle RSS less the empty library's, "library_MiB") under 40 MiB. The bare window alone is
// measured too, for reference.
#include "store/LibraryGenerator.h"

#include "foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

constexpr double mebibyte = 1024.0 * 1024.0;

enum class Program { bareWindow, bareWindowWithFormatter, emptyLibrary, library10k };

bool isPeer(Program program)
{
    return program == Program::bareWindow || program == Program::bareWindowWithFormatter;
}

int runs()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("BRINDLET_MEMORY_RUNS", &ok);
    return ok && wanted > 0 ? wanted : 7;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A fresh home for one start; the program reads it from its environment.
struct Home {
    QTemporaryDir dir { QDir::tempPath() + QStringLiteral("/brindlet-memory-XXXXXX") };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    explicit Home(Program program)
    {
        const QString root = dir.path();
        for (const char* sub : { "config", "data", "cache", "runtime", "Documents" }) {
            QDir(root).mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QList<std::pair<const char*, QString>> variables { { "HOME", root },
            { "XDG_CONFIG_HOME", root + "/config" }, { "XDG_DATA_HOME", root + "/data" },
            { "XDG_CACHE_HOME", root + "/cache" }, { "XDG_RUNTIME_DIR", root + "/runtime" },
            { "XDG_DOCUMENTS_DIR", root + "/Documents" },
            { "QTWEBENGINE_DISABLE_SANDBOX", QStringLiteral("1") } }; // the benchmarks may run as root
        // The store and the defaults are put in place by this process, in the program's folders.
        for (const auto& [name, value] : variables) {
            environment.insert(QString::fromLatin1(name), value);
            qputenv(name, value.toUtf8());
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("BRINDLET_TRACE_LIFECYCLE"), QStringLiteral("1"));
        if (isPeer(program)) {
            return;
        }
        plimsworth::UserDefaults defaults(plimsworth::AppPaths::userDefaultsDirectory() + "/defaults.json");
        defaults.set(true, QStringLiteral("hasOnboarded"));
        if (program == Program::library10k) {
            benchlibrary::installStore({});
        }
    }
};

struct Figures {
    double rss = 0;
    double pss = 0;
    double peak = 0;
};

std::optional<qint64> childOf(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray first = children.readAll().trimmed().split(' ').first();
    bool ok = false;
    const qint64 child = first.toLongLong(&ok);
    return ok ? std::optional<qint64>(child) : std::nullopt;
}

// "Rss" and "Pss" of /proc/PID/smaps_rollup, in bytes.
std::optional<Figures> rollup(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    Figures figures;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "Rss:") {
            figures.rss = parts[1].toDouble() * 1024;
        } else if (parts.size() >= 2 && parts[0] == "Pss:") {
            figures.pss = parts[1].toDouble() * 1024;
        }
    }
    return figures;
}

// Starts the program under /usr/bin/time -v, waits until it is idle, reads its figures, stops it.
std::optional<Figures> measure(Program program, QString* error)
{
    Home home(program);
    QProcess process;
    process.setProcessEnvironment(home.environment);
    const QString binary = QString::fromUtf8(isPeer(program) ? BARE_WINDOW_BINARY : BRINDLET_BINARY);
    QStringList arguments { QStringLiteral("-v"), binary };
    if (program == Program::bareWindowWithFormatter) {
        arguments << QStringLiteral("--sql-formatter");
    }
    process.start(QStringLiteral("/usr/bin/time"), arguments);
    const QByteArray marker = isPeer(program) ? "shown" : "didFinishLaunching";
    QByteArray output;
    QDeadlineTimer deadline(60000);
    while (!output.contains(marker)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            *error = QStringLiteral("the window did not come up");
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    const std::optional<qint64> pid = childOf(process.processId());
    if (!pid) {
        *error = QStringLiteral("the program's process was not found");
        return std::nullopt;
    }
    // Idle: the resident set moved less than half a mebibyte over the last two seconds.
    std::vector<double> recent;
    std::optional<Figures> figures;
    while (!deadline.hasExpired()) {
        QThread::msleep(250);
        process.readAllStandardOutput();
        figures = rollup(*pid);
        if (!figures) {
            break;
        }
        recent.push_back(figures->rss);
        if (recent.size() >= 9) {
            const auto [low, high] = std::minmax_element(recent.end() - 9, recent.end());
            if (*high - *low < 0.5 * mebibyte) {
                break;
            }
        }
    }
    if (!figures) {
        *error = QStringLiteral("smaps_rollup could not be read");
        return std::nullopt;
    }
    ::kill(static_cast<pid_t>(*pid), SIGTERM);
    if (!process.waitForFinished(20000)) {
        ::kill(static_cast<pid_t>(*pid), SIGKILL);
        process.waitForFinished();
    }
    static const QRegularExpression peakLine(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"));
    const QRegularExpressionMatch match = peakLine.match(QString::fromUtf8(process.readAllStandardError()));
    figures->peak = match.hasMatch() ? match.captured(1).toDouble() * 1024 : 0;
    return figures;
}

double peerRss = 0; // the peer's median of this run
double emptyLibraryRss = 0;

void BM_IdleMemory(benchmark::State& state, Program program)
{
    std::vector<double> rss;
    std::vector<double> pss;
    std::vector<double> peak;
    for (auto _ : state) {
        for (int run = 0; run < runs(); ++run) {
            QString error;
            const std::optional<Figures> figures = measure(program, &error);
            if (!figures) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            rss.push_back(figures->rss);
            pss.push_back(figures->pss);
            peak.push_back(figures->peak);
        }
    }
    state.counters["rss_MiB"] = median(rss) / mebibyte;
    state.counters["pss_MiB"] = median(pss) / mebibyte;
    state.counters["peak_MiB"] = median(peak) / mebibyte;
    if (program == Program::bareWindowWithFormatter) {
        peerRss = median(rss);
    } else if (program == Program::emptyLibrary) {
        emptyLibraryRss = median(rss);
        if (peerRss > 0) {
            state.counters["goal_MiB"] = 1.3 * peerRss / mebibyte;
            state.counters["x_peer"] = median(rss) / peerRss;
        }
    } else if (program == Program::library10k && emptyLibraryRss > 0) {
        state.counters["library_MiB"] = (median(rss) - emptyLibraryRss) / mebibyte;
        state.counters["library_goal_MiB"] = 40;
    }
}

BENCHMARK_CAPTURE(BM_IdleMemory, bare_window, Program::bareWindow)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleMemory, peer_bare_window_with_sql_formatter, Program::bareWindowWithFormatter)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleMemory, empty_library, Program::emptyLibrary)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleMemory, library_10k, Program::library10k)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
