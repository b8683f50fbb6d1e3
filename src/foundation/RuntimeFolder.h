#pragma once

#include <string>

namespace plimsworth {

// The folder of this user's instance socket and its lock, in plain POSIX so that the `brindlet`
// command finds the same one as the application: `$XDG_RUNTIME_DIR` when it names a folder, else
// a private folder of this user in the temporary folder ("<$TMPDIR or /tmp>/<name>-<uid>"), made
// with mode 0700 when missing. A private folder another user owns, or that is no folder (a link,
// a file), is refused: another user who made that name first must not receive the launches.
class RuntimeFolder {
public:
    struct Found {
        std::string path; // empty when refused
        std::string problem; // why it was refused
    };
    static Found find(const std::string& name);
    // The private folder at `path`, made when missing; its owner and mode checked.
    static Found privateFolder(const std::string& path);
};

} // namespace plimsworth
