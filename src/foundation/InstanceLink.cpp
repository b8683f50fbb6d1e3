/*
 * Delivers one launch line over a non-blocking Unix stream socket, with every wait done by poll
 * against a steady-clock deadline. handOver drives the steps in order: connectTo, the check of the
 * peer's user, receive for the greeting, sendAll for the line and receive again for the reply.
 * Nothing is written before the first three have succeeded.
 */
#include "foundation/InstanceLink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plimsworth {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `descriptor` is ready for `events` or `deadline` passes; false on the deadline or
// an error.
bool waitFor(int descriptor, short events, Clock::time_point deadline)
{
    while (true) {
        // The cast truncates, so 0.9 ms left becomes 0 and counts as passed. Stopping at 0 or
        // below also keeps a negative timeout from poll, which would wait without end.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd entry { descriptor, events, 0 };
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        // After an interruption or a timeout the loop works out the time left again, so repeated
        // signals cannot stretch the wait past the deadline.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Connects to the socket at `path` without waiting; -1 when nothing listens there. A full
// backlog (the instance busy, or stopped) counts as a connection that is not greeted.
int connectTo(const std::string& path, bool& backlogFull)
{
    backlogFull = false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy below includes.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connection < 0) {
        return -1;
    }
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return connection;
    }
    // errno is read before close, which may overwrite it.
    backlogFull = errno == EAGAIN;
    ::close(connection);
    return -1;
}

// Reads until `expected` has come whole, within the deadline; false when the peer closed, sent
// something else, or the deadline passed.
bool receive(int connection, const std::string& expected, Clock::time_point deadline)
{
    std::string received;
    while (received.size() < expected.size()) {
        if (!waitFor(connection, POLLIN, deadline)) {
            return false;
        }
        char buffer[64];
        // Asking for no more than is missing leaves bytes beyond the expected text in the socket
        // for the next call.
        const size_t wanted = std::min(sizeof buffer, expected.size() - received.size());
        const ssize_t count = ::recv(connection, buffer, wanted, 0);
        // A count of 0 means the peer closed; EAGAIN and EINTR only lead back to the wait.
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            return false;
        }
        if (count > 0) {
            received.append(buffer, static_cast<size_t>(count));
        }
    }
    return received == expected;
}

// Sends first and waits only when the socket takes nothing more; a partial send moves the start
// forward. With MSG_NOSIGNAL a closed peer shows up as an error instead of a SIGPIPE that could
// end the process. On false, part of the text may already have gone out.
bool sendAll(int connection, const std::string& text, Clock::time_point deadline)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t sent = ::send(connection, text.data() + written, text.size() - written, MSG_NOSIGNAL);
        if (sent > 0) {
            written += static_cast<size_t>(sent);
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (!waitFor(connection, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Asks the kernel, not the peer, for the user. handOver treats the -1 of a failed query like
// another user and sends nothing.
long InstanceLink::peerUser(int descriptor)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
        return -1;
    }
    return static_cast<long>(credentials.uid);
}

InstanceLink::Outcome InstanceLink::handOver(
    const std::string& socketPath, const std::string& line, std::chrono::milliseconds bound)
{
    bool backlogFull = false;
    const int connection = connectTo(socketPath, backlogFull);
    if (connection < 0) {
        return backlogFull ? Outcome::silent : Outcome::absent;
    }
    Outcome outcome = Outcome::silent;
    if (peerUser(connection) != static_cast<long>(::getuid())) {
        outcome = Outcome::foreign;
    } else if (receive(connection, greeting, Clock::now() + bound)) {
        // A fresh deadline starts after the greeting and covers both the write and the reply: 5000
        // ms by default, or 8000 ms when the bound is 8000.
        const auto deadline = Clock::now() + std::max(bound, replyBound);
        // A failed send is also unconfirmed, since the instance may have received some or all of
        // the line.
        outcome = sendAll(connection, line, deadline) && receive(connection, takenReply, deadline)
            ? Outcome::taken
            : Outcome::unconfirmed;
    }
    ::close(connection);
    return outcome;
}

} // namespace plimsworth
