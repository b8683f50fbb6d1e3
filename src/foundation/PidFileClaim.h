#pragma once

#include <string>

namespace plimsworth {

// An exclusive claim made by a file that names its holder ("<process id> <start time>"), for a
// file system that takes no locks (flock answers ENOLCK or EOPNOTSUPP). The file is made whole
// beside its place and linked there, so that of launches claiming at once exactly one succeeds.
// A holder's file stays until it releases the claim; when the holder has gone (killed), the file
// is taken over only once its process is gone, and only by the one launch that makes the
// holder's "<path>.gone.<holder>" mark first, so that two launches never both remove a file
// and one of them a new holder's.
class PidFileClaim {
public:
    enum class Result { held, busy, fault };

    explicit PidFileClaim(std::string path);
    ~PidFileClaim();
    PidFileClaim(const PidFileClaim&) = delete;
    PidFileClaim& operator=(const PidFileClaim&) = delete;

    Result take();
    // Removes the file when this process holds it.
    void release();

    bool held() const { return m_held; }
    const std::string& problem() const { return m_problem; }
    // This process's identity as written into the file.
    static std::string ownIdentity();
    // Whether the process `identity` names still runs (the same process, not a later one given its id).
    static bool isAlive(const std::string& identity);

private:
    enum class Removal { removed, busy, fault };
    Removal removeDeadHolder(const std::string& holder);

    std::string m_path;
    std::string m_problem;
    bool m_held = false;
};

} // namespace plimsworth
