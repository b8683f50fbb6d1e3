#include "foundation/PidFileClaim.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plimsworth {

namespace {

// Rounds of claiming before a launch says it found the place busy (a holder's file goes and
// comes back as others claim).
constexpr int kAttempts = 8;

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks since boot; empty when
// unknown. With the process id it names one process, not a later one given the same id.
std::string startTime(long process)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", process);
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return {};
    }
    char buffer[1024];
    const size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[size] = '\0';
    // The command name (field 2) may hold spaces and parentheses: fields are counted after its last ')'.
    const char* field = std::strrchr(buffer, ')');
    if (field == nullptr) {
        return {};
    }
    for (int index = 2; index < 22 && field != nullptr; ++index) {
        field = std::strchr(field + 1, ' ');
    }
    if (field == nullptr) {
        return {};
    }
    const char* end = std::strchr(field + 1, ' ');
    return end == nullptr ? std::string() : std::string(field + 1, end);
}

bool readFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    char buffer[128];
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (size <= 0) {
        return false;
    }
    text.assign(buffer, static_cast<size_t>(size));
    return true;
}

// Makes `path` holding `text`, only when nothing is there; false with errno otherwise.
bool makeExclusively(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        errno = error;
    }
    return written;
}

} // namespace

PidFileClaim::PidFileClaim(std::string path)
    : m_path(std::move(path))
{
}

PidFileClaim::~PidFileClaim()
{
    release();
}

std::string PidFileClaim::ownIdentity()
{
    const long process = static_cast<long>(::getpid());
    return std::to_string(process) + " " + startTime(process) + "\n";
}

bool PidFileClaim::isAlive(const std::string& identity)
{
    char* end = nullptr;
    const long process = std::strtol(identity.c_str(), &end, 10);
    if (process <= 0 || end == identity.c_str()) {
        return false;
    }
    if (::kill(static_cast<pid_t>(process), 0) != 0 && errno != EPERM) {
        return false;
    }
    std::string started(end);
    while (!started.empty() && (started.front() == ' ')) {
        started.erase(0, 1);
    }
    while (!started.empty() && (started.back() == '\n' || started.back() == ' ')) {
        started.pop_back();
    }
    return started.empty() || started == startTime(process);
}

PidFileClaim::Result PidFileClaim::take()
{
    m_problem.clear();
    if (m_held) {
        return Result::held;
    }
    const std::string identity = ownIdentity();
    // Made whole first, then linked into place: a reader never meets a half-written holder.
    const std::string draft = m_path + "." + std::to_string(::getpid()) + ".new";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ::unlink(draft.c_str());
        if (!makeExclusively(draft, identity)) {
            m_problem = m_path + ": cannot be written: " + std::strerror(errno);
            return Result::fault;
        }
        const bool linked = ::link(draft.c_str(), m_path.c_str()) == 0;
        const int error = errno;
        ::unlink(draft.c_str());
        if (linked) {
            m_held = true;
            return Result::held;
        }
        if (error != EEXIST) {
            m_problem = m_path + ": cannot be made: " + std::strerror(error);
            return Result::fault;
        }
        std::string holder;
        if (!readFile(m_path, holder)) {
            continue; // released meanwhile
        }
        if (isAlive(holder)) {
            return Result::busy;
        }
        switch (removeDeadHolder(holder)) {
        case Removal::removed:
            continue;
        case Removal::busy:
            return Result::busy;
        case Removal::fault:
            return Result::fault;
        }
    }
    return Result::busy;
}

PidFileClaim::Removal PidFileClaim::removeDeadHolder(const std::string& holder)
{
    char* end = nullptr;
    const long process = std::strtol(holder.c_str(), &end, 10);
    const std::string mark = m_path + ".gone." + std::to_string(process);
    if (!makeExclusively(mark, ownIdentity())) {
        if (errno != EEXIST) {
            m_problem = mark + ": cannot be made: " + std::strerror(errno);
            return Removal::fault;
        }
        std::string taker;
        if (readFile(mark, taker) && !isAlive(taker)) {
            // A launch died while it took the file over: which file is whose is no longer known.
            m_problem
                = mark + ": a launch that ended left this file; remove it and " + m_path + " once no instance runs";
            return Removal::fault;
        }
        return Removal::busy; // another launch takes it over now
    }
    // Holding the mark, this launch alone may remove a file naming `holder`, and the file there is
    // replaced only after it has gone: if it still names the dead holder, it is the dead holder's.
    std::string current;
    if (readFile(m_path, current) && current == holder) {
        ::unlink(m_path.c_str());
    }
    ::unlink(mark.c_str());
    return Removal::removed;
}

void PidFileClaim::release()
{
    if (!m_held) {
        return;
    }
    m_held = false;
    std::string current;
    if (readFile(m_path, current) && current == ownIdentity()) {
        ::unlink(m_path.c_str());
    }
}

} // namespace plimsworth
