#pragma once

#include "foundation/PidFileClaim.h"

#include <memory>
#include <string>

namespace plimsworth {

// One of the single-instance locks: an exclusive flock on a regular file of this user, taken
// without waiting. The kernel drops it with its holder, even on kill -9. A lock path that is no
// such file (a folder, a link, another user's file) is a fault named by its path, never a lock
// given up on. Only where the file system takes no locks at all (flock answers ENOLCK or
// EOPNOTSUPP) does a `PidFileClaim` at "<path>.pid" stand in for it.
class InstanceLock {
public:
    enum class State { held, busy, fault };

    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State take();
    void release();

    // The open lock file while held (the holder notes itself in it), else -1.
    int descriptor() const { return m_descriptor; }
    // After a fault: what is wrong, starting with the path.
    const std::string& problem() const { return m_problem; }
    // Whether the lock is held by a claim file (the file system takes no locks).
    bool heldByClaimFile() const { return m_claim != nullptr && m_claim->held(); }

private:
    State openOwnFile(int& descriptor);

    std::string m_path;
    std::string m_problem;
    int m_descriptor = -1;
    std::unique_ptr<PidFileClaim> m_claim;
};

} // namespace plimsworth
