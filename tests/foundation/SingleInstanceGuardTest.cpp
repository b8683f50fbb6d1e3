// The single-instance rules with guards in threads of one process: flock locks taken through
// separate opens exclude one another within a process as between processes, so threads race as
// launches do.
#include "foundation/SingleInstanceGuard.h"
#include "foundation/RuntimeFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using plimsworth::SingleInstanceGuard;
using Claim = SingleInstanceGuard::Claim;
using namespace std::chrono_literals;

namespace {

// A runtime folder and a library folder of their own.
struct Folders {
    QTemporaryDir root;
    Folders()
    {
        QDir(root.path()).mkpath("runtime");
        QDir(root.path()).mkpath("other-runtime");
    }
    SingleInstanceGuard::Places places(const QString& runtime = "runtime") const
    {
        const QString folder = root.filePath(runtime);
        return { folder + "/guard.sock", folder + "/guard.lock", root.filePath("library/guard.instance.lock"), {} };
    }
};

// A socket file as a killed instance leaves it: bound, nobody listening.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), name.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

ino_t inodeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The lock a starting instance holds, taken the way any holder takes it; released when this goes.
struct HeldLock {
    int fd = -1;
    explicit HeldLock(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd); }
};

struct Launch {
    std::unique_ptr<SingleInstanceGuard> guard;
    Claim claim = Claim::unanswered;
};

// `count` guards claim at the same moment, each from a thread of its own, with its index as its
// argument; the guards come back to this thread, so the instance's messages reach it here, in
// `received`.
std::vector<Launch> launchTogether(const SingleInstanceGuard::Places& places, int count, QStringList& received)
{
    std::vector<Launch> launches(count);
    std::atomic<int> ready { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    QThread* home = QThread::currentThread();
    for (int i = 0; i < count; ++i) {
        // Threads Qt starts, with an event dispatcher each, where the instance's server is made.
        threads.emplace_back(QThread::create([&, i] {
            auto guard = std::make_unique<SingleInstanceGuard>(places, SingleInstanceGuard::defaultPatience);
            // Emitted on this test's thread only, once the guard has come there.
            QObject::connect(guard.get(), &SingleInstanceGuard::messageReceived,
                [&received](const QStringList& arguments) { received += arguments; });
            ready.fetch_add(1);
            while (ready.load() < count) {
                std::this_thread::yield();
            }
            launches[i].claim = guard->claim({ QString::number(i) });
            guard->moveToThread(home);
            launches[i].guard = std::move(guard);
        }));
        threads.back()->start();
    }
    // The instance answers launches from this thread once its guard has come here: it is served
    // while the others still wait.
    for (const std::unique_ptr<QThread>& thread : threads) {
        EXPECT_TRUE(testsupport::waitUntil([&] { return thread->isFinished(); }, 60000));
        thread->wait();
    }
    return launches;
}

struct Outcome {
    Claim claim = Claim::unanswered;
    QString handedOverTo;
    QString problem;
    qint64 holderProcess = 0;
};

// A launch on a thread of its own, while this thread serves the instances whose guards live here
// (an instance answers on its own thread's event loop).
Outcome claimElsewhere(
    const SingleInstanceGuard::Places& places, std::chrono::milliseconds patience, const QStringList& arguments = {})
{
    Outcome outcome;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstanceGuard guard(places, patience);
        outcome.claim = guard.claim(arguments);
        outcome.handedOverTo = guard.handedOverTo();
        outcome.problem = guard.problem();
        outcome.holderProcess = guard.holderProcess();
    }));
    thread->start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return thread->isFinished(); }, 60000));
    thread->wait();
    return outcome;
}

} // namespace

// Launches started at once, with no socket file or with one a killed instance left: exactly one
// runs, every other hands its arguments to it, and a later launch reaches the same one.
TEST(SingleInstanceGuard, LaunchesStartedTogetherLeaveOneInstanceThatGetsEveryOthersArguments)
{
    constexpr int rounds = 25;
    constexpr int launchesPerRound = 12;
    for (const bool stale : { false, true }) {
        SCOPED_TRACE(stale ? "beside a stale socket file" : "no socket file");
        int roundsWithoutOneInstance = 0;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            Folders folders;
            const SingleInstanceGuard::Places places = folders.places();
            if (stale) {
                leaveStaleSocket(places.socket);
            }
            QStringList received;
            std::vector<Launch> launches = launchTogether(places, launchesPerRound, received);

            int running = 0;
            int handedOver = 0;
            for (const Launch& launch : launches) {
                if (launch.claim == Claim::running) {
                    ++running;
                }
                handedOver += launch.claim == Claim::handedOver ? 1 : 0;
            }
            if (running != 1 || handedOver != launchesPerRound - 1) {
                ++roundsWithoutOneInstance;
                continue;
            }
            EXPECT_TRUE(testsupport::waitUntil([&] { return received.size() == launchesPerRound - 1; }))
                << received.join(' ').toStdString();

            EXPECT_EQ(
                claimElsewhere(places, SingleInstanceGuard::defaultPatience, { "later" }).claim, Claim::handedOver);
            EXPECT_TRUE(testsupport::waitUntil([&] { return received.contains("later"); }));
        }
        EXPECT_EQ(roundsWithoutOneInstance, 0) << "of " << rounds << " rounds";
    }
}

// An instance that has taken its locks but does not listen yet (a slow start): a launch neither
// runs nor removes the socket file there, and hands over once the instance answers.
TEST(SingleInstanceGuard, ALaunchWaitsForAStartingInstanceAndHandsOverToIt)
{
    Folders folders;
    const SingleInstanceGuard::Places places = folders.places();
    leaveStaleSocket(places.socket);
    const ino_t stale = inodeOf(places.socket);
    auto starting = std::make_unique<HeldLock>(places.runtimeLock);

    QSemaphore waiting;
    Claim claim = Claim::running;
    std::unique_ptr<QThread> launch(QThread::create([&] {
        SingleInstanceGuard guard(places, SingleInstanceGuard::defaultPatience);
        QObject::connect(&guard, &SingleInstanceGuard::waitingForInstance, [&] { waiting.release(); });
        claim = guard.claim({ "--toggle-quick-insert" });
    }));
    launch->start();
    // Its patience (10 s) ends the launch's wait at the latest.
    ASSERT_TRUE(testsupport::waitUntil([&] { return waiting.available() > 0 || launch->isFinished(); }, 20000));
    ASSERT_FALSE(launch->isFinished()) << "the launch did not wait for the starting instance";
    EXPECT_EQ(inodeOf(places.socket), stale) << "only the lock's holder replaces the socket file";

    // The starting instance comes up: it replaces the dead socket and listens.
    ASSERT_TRUE(QLocalServer::removeServer(places.socket));
    QLocalServer server;
    ASSERT_TRUE(server.listen(places.socket));
    ASSERT_TRUE(server.waitForNewConnection(20000));
    QLocalSocket* connection = server.nextPendingConnection();
    connection->write("brindlet\n");
    connection->flush();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        connection->waitForReadyRead(10);
        return connection->canReadLine();
    }));
    EXPECT_EQ(connection->readLine(), "[\"--toggle-quick-insert\"]\n");
    connection->write("taken\n");
    connection->flush();
    launch->wait();
    EXPECT_EQ(claim, Claim::handedOver);
}

// The library's instance holds its lock and names a socket nobody answers on (it hangs, or was
// stopped): a launch gives up after its patience and never runs as a second instance; once the
// holder has ended, a launch runs.
TEST(SingleInstanceGuard, AHolderThatNeverAnswersKeepsTheLibrary)
{
    Folders folders;
    const SingleInstanceGuard::Places places = folders.places();
    const SingleInstanceGuard::Places elsewhere = folders.places("other-runtime");
    auto holder = std::make_unique<HeldLock>(places.libraryLock);
    leaveStaleSocket(elsewhere.socket);
    const QByteArray noted = "4242\n" + QFile::encodeName(elsewhere.socket) + "\n\n";
    ASSERT_EQ(::pwrite(holder->fd, noted.constData(), noted.size(), 0), noted.size());

    SingleInstanceGuard launch(places, 200ms);
    EXPECT_EQ(launch.claim({}), Claim::unanswered);
    EXPECT_EQ(launch.holderProcess(), 4242);
    EXPECT_FALSE(QFile::exists(places.socket)) << "nothing listens for the launch that gave up";

    holder.reset();
    SingleInstanceGuard next(places, 200ms);
    EXPECT_EQ(next.claim({}), Claim::running) << "the launch that gave up left the runtime lock free";
    EXPECT_EQ(claimElsewhere(places, 200ms).claim, Claim::handedOver);
}

// A launch whose runtime folder differs (no $XDG_RUNTIME_DIR, another session) meets the
// library's instance through the library lock and hands over to the socket that instance noted.
TEST(SingleInstanceGuard, ALaunchFromAnotherRuntimeFolderHandsOverToTheLibrarysInstance)
{
    Folders folders;
    SingleInstanceGuard instance(folders.places(), SingleInstanceGuard::defaultPatience);
    ASSERT_EQ(instance.claim({}), Claim::running);
    QStringList received;
    QObject::connect(
        &instance, &SingleInstanceGuard::messageReceived, [&](const QStringList& arguments) { received += arguments; });

    const Outcome launch
        = claimElsewhere(folders.places("other-runtime"), SingleInstanceGuard::defaultPatience, { "from elsewhere" });
    EXPECT_EQ(launch.claim, Claim::handedOver);
    EXPECT_EQ(launch.handedOverTo, instance.socketPath());
    EXPECT_TRUE(testsupport::waitUntil([&] { return received == QStringList { "from elsewhere" }; }));
    EXPECT_FALSE(QFile::exists(folders.places("other-runtime").socket));
}

// An instance that stops listening (it is quitting) keeps the library until it has ended: a launch
// meanwhile waits, and runs once it has.
TEST(SingleInstanceGuard, AnEndingInstanceKeepsTheLibraryUntilItHasEnded)
{
    Folders folders;
    auto ending = std::make_unique<SingleInstanceGuard>(folders.places(), SingleInstanceGuard::defaultPatience);
    ASSERT_EQ(ending->claim({}), Claim::running);
    ending->stopListening();

    QSemaphore waiting;
    Claim claim = Claim::unanswered;
    std::unique_ptr<QThread> launch(QThread::create([&] {
        SingleInstanceGuard guard(folders.places(), SingleInstanceGuard::defaultPatience);
        QObject::connect(&guard, &SingleInstanceGuard::waitingForInstance, [&] { waiting.release(); });
        claim = guard.claim({});
    }));
    launch->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return waiting.available() > 0 || launch->isFinished(); }, 20000));
    EXPECT_FALSE(launch->isFinished()) << "the launch did not wait for the ending instance";
    ending.reset();
    launch->wait();
    EXPECT_EQ(claim, Claim::running);
}

namespace {

// A listening Unix socket at `path`; -1 when it cannot be made.
int listenAt(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), name.size() + 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 16) != 0) {
        return -1;
    }
    return fd;
}

// A dying instance's socket: the listener accepts each connection and closes it; when `greets`, only
// after greeting and reading what came within a moment (an instance killed while it handled the
// launch).
class DyingListener {
public:
    DyingListener(const QString& path, bool greets)
        : m_fd(listenAt(path))
        , m_thread([this, greets] { serve(greets); })
    {
    }
    ~DyingListener()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    bool listening() const { return m_fd >= 0; }
    int accepted() const { return m_accepted.load(); }

private:
    void serve(bool greets)
    {
        while (!m_stop && m_fd >= 0) {
            pollfd entry { m_fd, POLLIN, 0 };
            if (::poll(&entry, 1, 20) <= 0) {
                continue;
            }
            const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            // Counted before anything is said: the launch may be done with this socket (and the
            // test reading the count) as soon as the connection closes.
            m_accepted.fetch_add(1);
            if (greets) {
                [[maybe_unused]] const ssize_t said = ::send(connection, "brindlet\n", 9, MSG_NOSIGNAL);
                pollfd reading { connection, POLLIN, 0 };
                char buffer[256];
                if (::poll(&reading, 1, 200) > 0) {
                    [[maybe_unused]] const ssize_t ignored = ::read(connection, buffer, sizeof buffer);
                }
            }
            ::close(connection);
        }
    }

    int m_fd;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_accepted { 0 };
    std::thread m_thread;
};

// Collects the warnings logged while it lives.
class LoggedWarnings {
public:
    LoggedWarnings()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                s_lines << text;
            }
        });
    }
    ~LoggedWarnings() { qInstallMessageHandler(m_previous); }
    QString text() const { return s_lines.join('\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// A socket whose listener accepts and then closes without answering (an instance dying, killed
// while it read the launch) takes no launch: with the locks free, the launch runs itself.
TEST(SingleInstanceGuard, AnInstanceThatClosesWithoutAnsweringIsNotHandedOverTo)
{
    for (const bool greets : { false, true }) {
        SCOPED_TRACE(greets ? "greeted, read the launch, then closed" : "closed at once");
        Folders folders;
        const SingleInstanceGuard::Places places = folders.places();
        DyingListener dying(places.socket, greets);
        ASSERT_TRUE(dying.listening());

        SingleInstanceGuard launch(places, SingleInstanceGuard::defaultPatience);
        EXPECT_EQ(launch.claim({ "lost?" }), Claim::running);
        EXPECT_GE(dying.accepted(), 1) << "the launch never reached the dying socket";
        EXPECT_EQ(claimElsewhere(places, SingleInstanceGuard::defaultPatience).claim, Claim::handedOver)
            << "the launch that ran listens in the dying one's place";
    }
}

// A listener at the socket path that is another user's process (possible where the runtime folder
// is shared) is sent nothing: the launch checks the peer before writing.
TEST(SingleInstanceGuard, ALaunchWritesNothingToAnotherUsersListener)
{
    if (::getuid() != 0) {
        GTEST_SKIP() << "listening as another user needs root (setuid in a child)";
    }
    Folders folders;
    const SingleInstanceGuard::Places places = folders.places();
    int results[2];
    ASSERT_EQ(::pipe2(results, O_CLOEXEC), 0);
    // The child binds as root in the test's folder, becomes `nobody`, then listens: a connection's
    // peer is the user that listened. For each connection it reports the bytes it received.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(results[0]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(places.socket);
        std::memcpy(address.sun_path, name.constData(), name.size() + 1);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 16) != 0) {
            ::_exit(3);
        }
        [[maybe_unused]] ssize_t said = ::write(results[1], "L", 1);
        while (true) {
            const int connection = ::accept(fd, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            // The greeting an instance gives, so that only the peer check stands between the two.
            said = ::send(connection, "brindlet\n", 9, MSG_NOSIGNAL);
            pollfd reading { connection, POLLIN, 0 };
            char buffer[256];
            ssize_t count = 0;
            if (::poll(&reading, 1, 300) > 0) {
                count = ::read(connection, buffer, sizeof buffer);
            }
            said = ::write(results[1], count > 0 ? "R" : "C", 1);
            ::close(connection);
        }
    }
    ::close(results[1]);
    auto reportsOf = [&](int wanted) {
        QByteArray reports;
        testsupport::waitUntil([&] {
            pollfd entry { results[0], POLLIN, 0 };
            char buffer[64];
            if (::poll(&entry, 1, 10) > 0) {
                const ssize_t count = ::read(results[0], buffer, sizeof buffer);
                reports.append(buffer, count > 0 ? count : 0);
            }
            return reports.size() >= wanted;
        });
        return reports;
    };
    ASSERT_EQ(reportsOf(1), "L") << "the child could not listen as nobody";

    SingleInstanceGuard launch(places, SingleInstanceGuard::defaultPatience);
    const Claim claim = launch.claim({ "--secret-argument" });
    const QByteArray reports = reportsOf(1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(results[0]);
    EXPECT_NE(claim, Claim::handedOver);
    EXPECT_EQ(claim, Claim::running) << "the locks were free: the launch runs and listens in the socket's place";
    ASSERT_FALSE(reports.isEmpty()) << "the launch never connected to the other user's socket";
    EXPECT_FALSE(reports.contains('R')) << "the other user's process received the launch's arguments";
}

// A lock path that is no regular file of this user cannot keep a second instance out: every launch
// says so by path and runs nowhere, from either runtime folder.
TEST(SingleInstanceGuard, ALockThatCannotBeTakenIsAFaultNotASecondInstance)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const std::vector<Case> cases {
        { "a folder", [](const QString& path) { QDir().mkpath(path); } },
        { "a symbolic link",
            [](const QString& path) {
                QFile target(path + ".target");
                target.open(QIODevice::WriteOnly);
                QFile::link(path + ".target", path);
            } },
        { "another user's file",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.close();
                if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0) {
                    GTEST_SKIP() << "cannot give a file to another user (not root)";
                }
            } },
    };
    for (const Case& item : cases) {
        for (const bool runtimeLock : { false, true }) {
            SCOPED_TRACE(
                testing::Message() << item.name << " at the " << (runtimeLock ? "runtime" : "library") << " lock");
            Folders folders;
            const SingleInstanceGuard::Places places = folders.places();
            const QString lock = runtimeLock ? places.runtimeLock : places.libraryLock;
            QDir().mkpath(QFileInfo(places.libraryLock).absolutePath());
            item.make(lock);
            if (IsSkipped()) {
                return;
            }
            // A runtime lock belongs to its folder only; the library lock to every launch.
            const QStringList runtimes
                = runtimeLock ? QStringList { "runtime" } : QStringList { "runtime", "other-runtime" };
            for (const QString& runtime : runtimes) {
                SingleInstanceGuard launch(folders.places(runtime), 200ms);
                EXPECT_EQ(launch.claim({}), Claim::fault) << runtime.toStdString();
                EXPECT_TRUE(launch.problem().startsWith(lock)) << launch.problem().toStdString();
            }
        }
    }
}

// An instance that cannot listen (a folder at its socket path, a socket path too long) runs, and
// notes why in the library lock: a later launch, from its runtime folder or another, says at once
// that it runs as this process and cannot take launches, instead of waiting its patience out.
TEST(SingleInstanceGuard, ALaunchToAnInstanceThatCannotListenSaysSoAtOnce)
{
    for (const bool tooLong : { false, true }) {
        SCOPED_TRACE(tooLong ? "a socket path too long" : "a folder at the socket path");
        Folders folders;
        const QString runtime = tooLong ? QString("runtime/") + QString(110, 'r') : QString("runtime");
        QDir(folders.root.path()).mkpath(runtime);
        const SingleInstanceGuard::Places places = folders.places(runtime);
        if (!tooLong) {
            QDir().mkpath(places.socket);
        }
        SingleInstanceGuard instance(places, SingleInstanceGuard::defaultPatience);
        ASSERT_EQ(instance.claim({}), Claim::running);
        EXPECT_FALSE(instance.listeningProblem().isEmpty());

        for (const QString& from : { runtime, QString("other-runtime") }) {
            // A patience no test would wait out: the answer must come from the note.
            const Outcome launch = claimElsewhere(folders.places(from), 600s);
            EXPECT_EQ(launch.claim, Claim::notListening) << from.toStdString();
            EXPECT_EQ(launch.holderProcess, ::getpid());
            EXPECT_EQ(launch.problem, instance.listeningProblem());
        }
    }
}

// A regular file or a FIFO at the socket path is in the way: it is replaced, and the log says so.
TEST(SingleInstanceGuard, AFileAtTheSocketPathIsReplacedWithAWord)
{
    for (const bool fifo : { false, true }) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a regular file");
        Folders folders;
        const SingleInstanceGuard::Places places = folders.places();
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(places.socket).constData(), 0600), 0);
        } else {
            QFile file(places.socket);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        LoggedWarnings warnings;
        SingleInstanceGuard instance(places, SingleInstanceGuard::defaultPatience);
        ASSERT_EQ(instance.claim({}), Claim::running);
        EXPECT_TRUE(instance.listeningProblem().isEmpty()) << instance.listeningProblem().toStdString();
        EXPECT_TRUE(warnings.text().contains(places.socket)) << warnings.text().toStdString();
        EXPECT_EQ(claimElsewhere(places, SingleInstanceGuard::defaultPatience).claim, Claim::handedOver);
    }
}

// Without $XDG_RUNTIME_DIR, the runtime folder is this user's private folder in the temporary
// folder: made with mode 0700, and refused when another user made that name first.
TEST(SingleInstanceGuard, ThePrivateRuntimeFolderIsThisUsersOnly)
{
    QTemporaryDir shared;
    const std::string path = QFile::encodeName(shared.filePath("brindlet-0")).toStdString();
    const plimsworth::RuntimeFolder::Found made = plimsworth::RuntimeFolder::privateFolder(path);
    ASSERT_EQ(made.path, path) << made.problem;
    struct stat status { };
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());

    // Ours but opened to others: closed again.
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    EXPECT_EQ(plimsworth::RuntimeFolder::privateFolder(path).path, path);
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A link at the name, even to a folder of ours, is not the folder.
    const std::string link = QFile::encodeName(shared.filePath("link")).toStdString();
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_TRUE(plimsworth::RuntimeFolder::privateFolder(link).path.empty());

    if (::getuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        const plimsworth::RuntimeFolder::Found taken = plimsworth::RuntimeFolder::privateFolder(path);
        EXPECT_TRUE(taken.path.empty());
        EXPECT_NE(taken.problem.find("another user"), std::string::npos) << taken.problem;
    }
}
