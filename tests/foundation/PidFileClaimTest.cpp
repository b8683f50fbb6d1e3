// The claim file that stands in for the instance locks on a file system without locks: launches
// as forked processes, holders that die with their file left behind.
#include "foundation/PidFileClaim.h"
#include "foundation/InstanceLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using plimsworth::InstanceLock;
using plimsworth::PidFileClaim;
using Result = PidFileClaim::Result;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// The identity of a process that has ended (forked, exited, reaped).
std::string deadIdentity()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return std::to_string(child) + " 1\n";
}

struct Place {
    QTemporaryDir folder;
    std::string path = QFile::encodeName(folder.filePath("guard.instance.lock.pid")).toStdString();
};

} // namespace

TEST(PidFileClaim, OneHolderAtATimeAndTheFileGoesWithTheRelease)
{
    Place place;
    PidFileClaim first(place.path);
    ASSERT_EQ(first.take(), Result::held) << first.problem();
    EXPECT_EQ(readAll(place.path), PidFileClaim::ownIdentity());

    PidFileClaim second(place.path);
    EXPECT_EQ(second.take(), Result::busy) << "the holder runs";

    first.release();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(place.path.c_str())));
    EXPECT_EQ(second.take(), Result::held);
}

// A file whose holder has gone (killed, or its process id now given to another process) is taken
// over; one naming a running process is not.
TEST(PidFileClaim, ADeadHoldersFileIsTakenOver)
{
    const struct {
        const char* name;
        std::string holder;
        Result expected;
    } cases[] = {
        { "an ended process", deadIdentity(), Result::held },
        { "a running process started at another time (its id reused)", std::to_string(::getppid()) + " 1\n",
            Result::held },
        { "unreadable content", "garbage\n", Result::held },
        { "this running process", PidFileClaim::ownIdentity(), Result::busy },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        Place place;
        writeAll(place.path, item.holder);
        PidFileClaim claim(place.path);
        EXPECT_EQ(claim.take(), item.expected) << claim.problem();
        EXPECT_EQ(readAll(place.path), item.expected == Result::held ? PidFileClaim::ownIdentity() : item.holder);
    }
}

// Launches (processes) claiming at one moment, on a free place or beside a dead holder's file:
// exactly one holds the claim.
TEST(PidFileClaim, LaunchesClaimingTogetherLeaveOneHolder)
{
    constexpr int rounds = 20;
    constexpr int launches = 6;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Place place;
        if (round % 2 == 1) {
            writeAll(place.path, deadIdentity());
        }
        int start[2];
        int results[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(results), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < launches; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(start[1]);
                char go = 0;
                [[maybe_unused]] ssize_t done = ::read(start[0], &go, 1);
                PidFileClaim claim(place.path);
                const char outcome = claim.take() == Result::held ? 'H' : claim.problem().empty() ? 'B' : 'F';
                done = ::write(results[1], &outcome, 1);
                // Held until the test has counted, so that no later launch finds the place free.
                done = ::read(start[0], &go, 1);
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(results[1]);
        // Closing the start pipe's writing end wakes every child at once.
        ::close(start[1]);
        std::string outcomes;
        char outcome = 0;
        while (outcomes.size() < size_t(launches) && ::read(results[0], &outcome, 1) == 1) {
            outcomes += outcome;
        }
        for (const pid_t child : children) {
            ::waitpid(child, nullptr, 0);
        }
        ::close(results[0]);
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'H'), 1) << outcomes;
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'F'), 0) << outcomes;
    }
}

// A launch that died while it took a dead holder's file over leaves its mark: nobody can tell any
// longer whose file is whose, so the claim names the mark instead of guessing.
TEST(PidFileClaim, AMarkLeftByADeadLaunchIsReportedByPath)
{
    Place place;
    const std::string holder = deadIdentity();
    writeAll(place.path, holder);
    const std::string mark = place.path + ".gone." + holder.substr(0, holder.find(' '));
    writeAll(mark, deadIdentity());
    PidFileClaim claim(place.path);
    EXPECT_EQ(claim.take(), Result::fault);
    EXPECT_EQ(claim.problem().rfind(mark, 0), 0u) << claim.problem();
}

// A lock path that is no regular file of this user is a fault named by path, never a lock given up on.
TEST(InstanceLock, APathThatIsNoOwnRegularFileIsAFault)
{
    QTemporaryDir folder;
    const std::string directory = QFile::encodeName(folder.filePath("a-folder")).toStdString();
    QDir().mkpath(QFile::decodeName(directory.c_str()));
    const std::string link = QFile::encodeName(folder.filePath("a-link")).toStdString();
    writeAll(link + ".target", "");
    ASSERT_EQ(::symlink((link + ".target").c_str(), link.c_str()), 0);
    const std::string fifo = QFile::encodeName(folder.filePath("a-fifo")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : { directory, link, fifo }) {
        InstanceLock lock(path);
        EXPECT_EQ(lock.take(), InstanceLock::State::fault) << path;
        EXPECT_EQ(lock.problem().rfind(path + ": ", 0), 0u) << lock.problem();
    }
    InstanceLock own(QFile::encodeName(folder.filePath("own")).toStdString());
    EXPECT_EQ(own.take(), InstanceLock::State::held) << own.problem();
    InstanceLock again(QFile::encodeName(folder.filePath("own")).toStdString());
    EXPECT_EQ(again.take(), InstanceLock::State::busy);
}
