// The single-instance rules with guards in threads of one process: flock locks taken through
// separate opens exclude one another within a process as between processes, so threads race as
// launches do.
#include "foundation/SingleInstanceGuard.h"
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
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
        return { folder + "/guard.sock", folder + "/guard.lock", root.filePath("library/guard.instance.lock") };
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
// argument; the guards come back to this thread, so the instance's messages reach it here.
std::vector<Launch> launchTogether(const SingleInstanceGuard::Places& places, int count)
{
    std::vector<Launch> launches(count);
    std::atomic<int> ready { 0 };
    std::vector<std::unique_ptr<QThread>> threads;
    QThread* home = QThread::currentThread();
    for (int i = 0; i < count; ++i) {
        // Threads Qt starts, with an event dispatcher each, where the instance's server is made.
        threads.emplace_back(QThread::create([&, i] {
            auto guard = std::make_unique<SingleInstanceGuard>(places, SingleInstanceGuard::defaultPatience);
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
    for (const std::unique_ptr<QThread>& thread : threads) {
        thread->wait();
    }
    return launches;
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
            std::vector<Launch> launches = launchTogether(places, launchesPerRound);

            SingleInstanceGuard* instance = nullptr;
            int running = 0;
            int handedOver = 0;
            for (const Launch& launch : launches) {
                if (launch.claim == Claim::running) {
                    ++running;
                    instance = launch.guard.get();
                }
                handedOver += launch.claim == Claim::handedOver ? 1 : 0;
            }
            if (running != 1 || handedOver != launchesPerRound - 1) {
                ++roundsWithoutOneInstance;
                continue;
            }
            QStringList received;
            QObject::connect(instance, &SingleInstanceGuard::messageReceived,
                [&](const QStringList& arguments) { received += arguments; });
            EXPECT_TRUE(testsupport::waitUntil([&] { return received.size() == launchesPerRound - 1; }))
                << received.join(' ').toStdString();

            SingleInstanceGuard later(places, SingleInstanceGuard::defaultPatience);
            EXPECT_EQ(later.claim({ "later" }), Claim::handedOver);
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
    EXPECT_TRUE(testsupport::waitUntil([&] {
        connection->waitForReadyRead(10);
        return connection->canReadLine();
    }));
    EXPECT_EQ(connection->readLine(), "[\"--toggle-quick-insert\"]\n");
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
    const QByteArray noted = "4242\n" + QFile::encodeName(elsewhere.socket) + "\n";
    ASSERT_EQ(::pwrite(holder->fd, noted.constData(), noted.size(), 0), noted.size());

    SingleInstanceGuard launch(places, 200ms);
    EXPECT_EQ(launch.claim({}), Claim::unanswered);
    EXPECT_EQ(launch.holderProcess(), 4242);
    EXPECT_FALSE(QFile::exists(places.socket)) << "nothing listens for the launch that gave up";

    holder.reset();
    SingleInstanceGuard next(places, 200ms);
    EXPECT_EQ(next.claim({}), Claim::running) << "the launch that gave up left the runtime lock free";
    SingleInstanceGuard after(places, 200ms);
    EXPECT_EQ(after.claim({}), Claim::handedOver);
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

    SingleInstanceGuard launch(folders.places("other-runtime"), SingleInstanceGuard::defaultPatience);
    EXPECT_EQ(launch.claim({ "from elsewhere" }), Claim::handedOver);
    EXPECT_EQ(launch.handedOverTo(), instance.socketPath());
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
