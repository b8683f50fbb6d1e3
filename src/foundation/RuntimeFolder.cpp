/*
 * A usable $XDG_RUNTIME_DIR is returned without creating or changing anything; otherwise a
 * per-user path goes through privateFolder(), which creates the folder first and then inspects
 * what really lies there.
 */
#include "foundation/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plimsworth {

namespace {

bool isDirectory(const char* path)
{
    struct stat status { };
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

RuntimeFolder::Found RuntimeFolder::find(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isDirectory(runtime)) {
        std::string path(runtime);
        // "/run/user/1000/" becomes "/run/user/1000", while a lone "/" stays, since an empty path
        // would mean refusal.
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return { path, {} };
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return privateFolder(base + "/" + name + "-" + std::to_string(::getuid()));
}

RuntimeFolder::Found RuntimeFolder::privateFolder(const std::string& path)
{
    // An existing entry is no failure here: it goes through the same checks as a fresh folder.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return { {}, "the runtime folder " + path + " cannot be made: " + std::strerror(errno) };
    }
    struct stat status { };
    // lstat() looks at a link itself, so even a link to a folder fails the S_ISDIR test below.
    if (::lstat(path.c_str(), &status) != 0) {
        return { {}, "the runtime folder " + path + " cannot be read: " + std::strerror(errno) };
    }
    if (!S_ISDIR(status.st_mode)) {
        return { {}, "the runtime folder " + path + " is not a folder" };
    }
    // Tested before the mode, because root's chmod() would succeed on someone else's folder.
    if (status.st_uid != ::getuid()) {
        return { {},
            "the runtime folder " + path + " belongs to another user (" + std::to_string(status.st_uid) + ")" };
    }
    // Ours but open to others (made by hand): closed again, so that nobody else adds to it.
    if ((status.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        return { {},
            "the runtime folder " + path + " is open to other users and cannot be closed: " + std::strerror(errno) };
    }
    return { path, {} };
}

} // namespace plimsworth
