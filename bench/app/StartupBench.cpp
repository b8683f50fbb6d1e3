// Start-up of the real program as its user sees it: `brindlet` started on a real X server (run
// the benchmark under xvfb-run) with a library of 10k snippets, 20k fragments and 200 folders (and
// the same with 1k and 100k snippets).
//
// Each run copies the library's store file into the home of the run (generated once per machine,
// see LibraryGenerator.h), starts the command and watches the X server and the program's
// lifecycle trace:
// - mapped: the main window's MapNotify, read from the X server itself;
// - first input: from the moment the window is mapped a key press (Shift, which does nothing) is
//   sent to it every 10 ms; the first one the program's event loop dispatches ("inputHandled"
//   in its trace) is the first input handled;
// - library loaded: the program announces its store container ("didSetupContainer");
// - input after loading: the first key press sent after that announcement, once dispatched.
//   This is where a run stops: the window shows the library and answers input.
// The key presses go on for a second after loading, and for 2 s after the first paint (the
// program prints "firstScreenShown" on the turn after it); "longest input wait" is the longest any
// of them waited to be dispatched, from the map on (a window that is mapped but blocked shows up
// there); "longest turn after paint" the longest of those sent in the 2 s after the first paint,
// when the user starts to work (the work held back until then must not stall the loop). All
// figures are from starting the command, medians of 7 runs, for libraries of 1,000, 10,000 and
// 100,000 snippets (two fragments each, 200 folders and 50 tags: LibraryGenerator.h).
//
// Beside it, the empty window: the program started with no library (onboarding already shown)
// and a bare Qt window (the peer, bench_app_bare_window: the same GL set-up and size) started
// in turns in the same run, each timed from starting the command to its window's MapNotify;
// medians of 9 starts each, and the program's median over the peer's ("x_peer", goal at most 1.3).
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_app_StartupBench
//     BRINDLET_BENCH_PROGRAM=/elsewhere/brindlet ... times another build of the program instead
#include "store/LibraryGenerator.h"

#include "foundation/AppPaths.h"
#include "foundation/UserDefaults.h"
#include "onboarding/OnboardManager.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("BRINDLET_TRACE_LIFECYCLE", "1");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the benchmarks may run as root
    return environment;
}

// The store file of a library of `snippets` snippets (generated once per machine) put in place in
// this process's own (temporary) home; empty when it cannot be made.
QString libraryFile(int snippets)
{
    benchlibrary::installStore(benchlibrary::LibrarySize::withSnippets(snippets));
    return QFile::exists(benchlibrary::storePath()) ? benchlibrary::storePath() : QString();
}

// Puts the library and the settings of a user who has used the program before into `home`.
bool prepareHome(const QTemporaryDir& home, const QString& library)
{
    const QString data = home.path() + "/data";
    const QString group = data + "/" + plimsworth::AppPaths::groupIdentifier();
    QDir().mkpath(group);
    if (!QFile::copy(library, group + "/Brindlet.sqlite")) {
        return false;
    }
    const QString config = home.path() + "/config/" + plimsworth::AppPaths::bundleIdentifier();
    QDir().mkpath(config);
    plimsworth::UserDefaults defaults(config + "/defaults.json");
    return defaults.set(true, QString::fromLatin1(brindlet::OnboardManager::hasOnboardedKey));
}

// The X side of a run: sees the program's main window map and sends it key presses.
class XServer {
public:
    XServer()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        m_nameAtom = atom("_NET_WM_NAME");
        m_utf8Atom = atom("UTF8_STRING");
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xffe1); // Shift_L
        m_shift = codes != nullptr ? codes[0] : 50;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_flush(m_connection);
    }
    ~XServer() { xcb_disconnect(m_connection); }

    bool isConnected() const { return xcb_connection_has_error(m_connection) == 0; }

    // The main window of process `pid` once it has been mapped since the last call, else 0. With
    // `name` empty, any window of the process.
    xcb_window_t mappedMainWindow(qint64 pid, const QByteArray& name = "Brindlet")
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            xcb_window_t found = 0;
            if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                if (isMainWindowOf(window, pid, name)) {
                    found = window;
                }
            }
            std::free(event);
            if (found != 0) {
                return found;
            }
        }
        return 0;
    }

    // A press and release of Shift sent to `window`.
    void sendKey(xcb_window_t window)
    {
        for (const uint8_t type : { XCB_KEY_PRESS, XCB_KEY_RELEASE }) {
            xcb_key_press_event_t key {};
            key.response_type = type;
            key.detail = m_shift;
            key.time = XCB_CURRENT_TIME;
            key.root = m_root;
            key.event = window;
            key.child = XCB_NONE;
            key.event_x = 10;
            key.event_y = 10;
            key.same_screen = 1;
            if (type == XCB_KEY_RELEASE) {
                key.state = XCB_MOD_MASK_SHIFT;
            }
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        }
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 256), nullptr);
        QByteArray value;
        if (reply != nullptr) {
            value = QByteArray(
                static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return value;
    }

    bool isMainWindowOf(xcb_window_t window, qint64 pid, const QByteArray& name)
    {
        const QByteArray owner = property(window, m_pidAtom, XCB_ATOM_CARDINAL);
        if (owner.size() != 4 || *reinterpret_cast<const uint32_t*>(owner.constData()) != pid) {
            return false;
        }
        return name.isEmpty() || property(window, m_nameAtom, m_utf8Atom) == name;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_nameAtom = 0;
    xcb_atom_t m_utf8Atom = 0;
    xcb_keycode_t m_shift = 50;
};

// The program timed: this build's, or another build's given in BRINDLET_BENCH_PROGRAM (to time
// the program before and after a change in the same run of the machine).
QString programUnderTest()
{
    const QString other = qEnvironmentVariable("BRINDLET_BENCH_PROGRAM");
    return other.isEmpty() ? QStringLiteral(BRINDLET_BINARY) : other;
}

struct StartupTimes {
    double mapped = 0;
    double firstInput = 0;
    double loaded = 0;
    double inputAfterLoading = 0;
    double longestInputWait = 0;
    double firstScreen = 0;
    double longestTurnAfterPaint = 0;
};

// One start of the program in `home`; false (with `failure` set) when it did not get through.
bool startOnce(XServer& x, const QTemporaryDir& home, StartupTimes& times, QString& failure)
{
    QProcess process;
    process.setProcessEnvironment(environmentIn(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const Clock::time_point start = Clock::now();
    process.start(programUnderTest(), {});

    QByteArray output;
    qsizetype readUpTo = 0;
    xcb_window_t window = 0;
    std::deque<double> sent; // when each key press not yet dispatched was sent
    int handled = 0;
    double nextKey = 0;
    double stopAt = -1;
    bool inputAfterLoading = false;
    double sentAfterLoading = -1;
    const QDeadlineTimer deadline(60000);
    constexpr double watchedAfterPaint = 2000;
    while (stopAt < 0 || times.firstScreen == 0 || millisecondsSince(start) < stopAt
        || millisecondsSince(start) < times.firstScreen + watchedAfterPaint) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            failure = QStringLiteral("the program did not come up with its library: ") + QString::fromUtf8(output);
            break;
        }
        if (window == 0) {
            window = x.mappedMainWindow(process.processId());
            if (window != 0) {
                times.mapped = millisecondsSince(start);
            }
        }
        if (window != 0 && millisecondsSince(start) >= nextKey) {
            const double now = millisecondsSince(start);
            x.sendKey(window);
            sent.push_back(now);
            if (times.loaded > 0 && sentAfterLoading < 0) {
                sentAfterLoading = static_cast<double>(handled + sent.size());
            }
            nextKey = now + 10;
        }
        process.waitForReadyRead(1);
        output += process.readAllStandardOutput();
        qsizetype end;
        while ((end = output.indexOf('\n', readUpTo)) >= 0) {
            const QByteArray line = output.mid(readUpTo, end - readUpTo);
            readUpTo = end + 1;
            const double now = millisecondsSince(start);
            if (line == "inputHandled" && !sent.empty()) {
                times.longestInputWait = std::max(times.longestInputWait, now - sent.front());
                if (times.firstScreen > 0 && sent.front() >= times.firstScreen
                    && sent.front() <= times.firstScreen + watchedAfterPaint) {
                    times.longestTurnAfterPaint = std::max(times.longestTurnAfterPaint, now - sent.front());
                }
                sent.pop_front();
                ++handled;
                if (handled == 1) {
                    times.firstInput = now;
                }
                if (!inputAfterLoading && sentAfterLoading > 0 && handled >= sentAfterLoading) {
                    inputAfterLoading = true;
                    times.inputAfterLoading = now;
                    stopAt = now + 1000;
                }
            } else if (line == "didSetupContainer" && times.loaded == 0) {
                times.loaded = now;
            } else if (line == "firstScreenShown" && times.firstScreen == 0) {
                times.firstScreen = now;
            }
        }
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    return inputAfterLoading;
}

void BM_StartWithLibraryOnX(benchmark::State& state)
{
    XServer x;
    if (!x.isConnected() || qgetenv("QT_QPA_PLATFORM") != "xcb") {
        state.SkipWithError("needs an X display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    const QString library = libraryFile(int(state.range(0)));
    if (library.isEmpty()) {
        state.SkipWithError("the library could not be generated");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        StartupTimes times;
        QString failure;
        if (!prepareHome(home, library)) {
            state.SkipWithError("the library could not be put in place");
            break;
        }
        if (!startOnce(x, home, times, failure)) {
            state.SkipWithError(failure.left(2000).toUtf8().constData());
            break;
        }
        state.SetIterationTime(times.inputAfterLoading / 1000.0);
        state.counters["mapped_ms"] = times.mapped;
        state.counters["first_input_ms"] = times.firstInput;
        state.counters["library_loaded_ms"] = times.loaded;
        state.counters["input_after_loading_ms"] = times.inputAfterLoading;
        state.counters["longest_input_wait_ms"] = times.longestInputWait;
        state.counters["longest_turn_2s_after_paint_ms"] = times.longestTurnAfterPaint;
    }
}
BENCHMARK(BM_StartWithLibraryOnX)
    ->ArgName("snippets")
    ->Arg(10000)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

// Milliseconds from starting `program` until its window maps (with `windowName`, or any); -1
// when it does not map within 30 s.
double mapOnce(XServer& x, const QString& program, const QTemporaryDir& home, const QByteArray& windowName)
{
    QProcess process;
    process.setProcessEnvironment(environmentIn(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    x.mappedMainWindow(0); // what the last run left unread
    const Clock::time_point start = Clock::now();
    process.start(program, {});
    double mapped = -1;
    const QDeadlineTimer deadline(30000);
    while (mapped < 0 && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        if (x.mappedMainWindow(process.processId(), windowName) != 0) {
            mapped = millisecondsSince(start);
            break;
        }
        process.waitForReadyRead(1);
        process.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    return mapped;
}

void BM_EmptyWindowMapsBesideBareWindow(benchmark::State& state)
{
    XServer x;
    if (!x.isConnected() || qgetenv("QT_QPA_PLATFORM") != "xcb") {
        state.SkipWithError("needs an X display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    for (auto _ : state) {
        std::vector<double> program;
        std::vector<double> peer;
        for (int run = 0; run < 9; ++run) {
            QTemporaryDir programHome;
            QTemporaryDir peerHome;
            const QString config = programHome.path() + "/config/" + plimsworth::AppPaths::bundleIdentifier();
            QDir().mkpath(config);
            plimsworth::UserDefaults(config + "/defaults.json")
                .set(true, QString::fromLatin1(brindlet::OnboardManager::hasOnboardedKey));
            // In turns, so that both see the same machine.
            const double peerMs = mapOnce(x, QStringLiteral(BARE_WINDOW_BINARY), peerHome, {});
            const double programMs = mapOnce(x, QStringLiteral(BRINDLET_BINARY), programHome, "Brindlet");
            if (peerMs < 0 || programMs < 0) {
                state.SkipWithError("a window did not map");
                return;
            }
            peer.push_back(peerMs);
            program.push_back(programMs);
        }
        std::sort(program.begin(), program.end());
        std::sort(peer.begin(), peer.end());
        const double programMedian = program[program.size() / 2];
        const double peerMedian = peer[peer.size() / 2];
        state.SetIterationTime(programMedian / 1000.0);
        state.counters["mapped_ms"] = programMedian;
        state.counters["peer_mapped_ms"] = peerMedian;
        state.counters["x_peer"] = programMedian / peerMedian;
    }
}
BENCHMARK(BM_EmptyWindowMapsBesideBareWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

QProcessEnvironment offscreenEnvironmentIn(const QTemporaryDir& home)
{
    QProcessEnvironment environment = environmentIn(home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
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

// Idle memory with an empty store, on the offscreen platform: the resident set once the warm-up
// has run and the process has been left alone for a second.
void BM_IdleMemory(benchmark::State& state)
{
    double megabytes = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess process;
        process.setProcessEnvironment(offscreenEnvironmentIn(home));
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
