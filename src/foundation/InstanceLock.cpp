/*
 * Takes the lock by opening and checking the file, trying flock on it and turning to the claim
 * file only when flock is not supported there. m_descriptor marks the lock as held: it is set only
 * once flock or the claim has succeeded, and the other paths close what they opened. The claim
 * object is made on first need and kept for later calls.
 */
#include "foundation/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plimsworth {

InstanceLock::InstanceLock(std::string path)
    : m_path(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::State InstanceLock::take()
{
    m_problem.clear();
    // Opening the file again would give a second open file description, whose flock would conflict
    // with the one already held here.
    if (m_descriptor >= 0) {
        return State::held;
    }
    int descriptor = -1;
    if (const State opened = openOwnFile(descriptor); opened != State::held) {
        return opened;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_descriptor = descriptor;
        return State::held;
    }
    // Saved at once, because close may change errno.
    const int error = errno;
    if (error == EWOULDBLOCK || error == EINTR) {
        ::close(descriptor);
        return State::busy;
    }
    if (error != ENOLCK && error != EOPNOTSUPP) {
        ::close(descriptor);
        m_problem = m_path + ": cannot be locked: " + std::strerror(error);
        return State::fault;
    }
    // A file system without locks: the claim file decides, atomically, in their place.
    if (m_claim == nullptr) {
        m_claim = std::make_unique<PidFileClaim>(m_path + ".pid");
    }
    switch (m_claim->take()) {
    case PidFileClaim::Result::held:
        m_descriptor = descriptor;
        return State::held;
    case PidFileClaim::Result::busy:
        ::close(descriptor);
        return State::busy;
    case PidFileClaim::Result::fault:
        break;
    }
    ::close(descriptor);
    m_problem = m_claim->problem();
    return State::fault;
}

InstanceLock::State InstanceLock::openOwnFile(int& descriptor)
{
    // O_CLOEXEC matters for the lock itself: a program started from here would otherwise inherit
    // the descriptor and could keep the lock alive after this process ends.
    descriptor = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ELOOP) {
            m_problem = m_path + ": is a symbolic link, not the lock file";
        } else if (error == EISDIR) {
            m_problem = m_path + ": is a folder, not the lock file";
        } else {
            m_problem = m_path + ": cannot be opened: " + std::strerror(error);
        }
        return State::fault;
    }
    // The checks look at the opened descriptor, not the path, so they describe the very file that
    // will be locked.
    struct stat status { };
    if (::fstat(descriptor, &status) != 0) {
        m_problem = m_path + ": cannot be read: " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        m_problem = m_path + ": is not a regular file, not the lock file";
    } else if (status.st_uid != ::getuid()) {
        m_problem = m_path + ": belongs to another user (" + std::to_string(status.st_uid) + ")";
    } else {
        // Held means here only that the file is fit to lock; take still has to lock it.
        return State::held;
    }
    ::close(descriptor);
    descriptor = -1;
    return State::fault;
}

// May be called when nothing is held, and take may follow it. The lock file stays on disk: with it
// removed, one process could hold the old file while another locks a new one at the same path.
void InstanceLock::release()
{
    if (m_claim != nullptr) {
        m_claim->release();
    }
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

} // namespace plimsworth
