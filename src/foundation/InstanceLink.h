#pragma once

#include <chrono>
#include <string>

namespace plimsworth {

// The client's half of the instance socket's hand-over, in plain POSIX so that the `brindlet`
// command (which links the C and C++ runtimes only) speaks it exactly as the application does.
// The exchange: the launch connects and checks that the peer is a process of this user; the
// instance greets ("brindlet\n") once it has accepted the connection; only then does the launch
// write its one line (the arguments as a JSON array of strings); the instance handles it and
// replies "taken\n". A stopped or dying instance never greets, so it is never sent a launch.
class InstanceLink {
public:
    enum class Outcome {
        taken, // the instance replied that it has handled the launch
        absent, // nothing listens at the path (no file, a dead instance's file, a path too long)
        foreign, // the peer is another user's process: nothing was written to it
        silent, // connected, but no greeting came within the bound (stopped, hung, dying)
        unconfirmed, // the launch was written but no reply came within the bound
    };
    static constexpr const char* greeting = "brindlet\n";
    static constexpr const char* takenReply = "taken\n";
    // How long a launch waits for the greeting. Once greeted, the instance's loop is known to run:
    // the reply after writing may wait longer, since its handlers (a window to show) can take more
    // than the greeting's bound on a busy machine, and a launch it took must not be reported lost.
    static constexpr std::chrono::milliseconds answerBound { 1000 };
    static constexpr std::chrono::milliseconds replyBound { 5000 };

    // Hands `line` (ended with '\n') to the instance listening at `socketPath`.
    static Outcome handOver(
        const std::string& socketPath, const std::string& line, std::chrono::milliseconds bound = answerBound);

    // The user id of the peer of the connected Unix socket `descriptor`, or -1 when unknown.
    static long peerUser(int descriptor);
};

} // namespace plimsworth
