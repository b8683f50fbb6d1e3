#pragma once

#include <QString>

namespace plimsworth {

// Where the application keeps its files on Linux. Every folder honours the XDG variables,
// so a process whose XDG folders point elsewhere (tests, a second profile) never touches
// the user's real files.
class AppPaths {
public:
    // "com.norwindle.BrindletB".
    static QString bundleIdentifier();
    // The developer-team prefix of the application group.
    static QString teamIdentifier();
    // Team prefix, ".group.", bundle identifier.
    static QString groupIdentifier();

    // $XDG_DATA_HOME, else ~/.local/share ("Application Support").
    static QString applicationSupport();
    // The application-group container: a folder named by the group identifier under
    // Application Support.
    static QString groupContainer();
    // $XDG_CONFIG_HOME, else ~/.config.
    static QString configHome();
    // $XDG_CONFIG_HOME/<bundle identifier>: the user-defaults domain lives here.
    static QString userDefaultsDirectory();
    // The user's Documents folder.
    static QString documents();
    // $XDG_CACHE_HOME, else ~/.cache.
    static QString caches();
    // $XDG_RUNTIME_DIR, else this user's private folder "<temporary folder>/<bundle identifier>-<uid>"
    // (made with mode 0700; `RuntimeFolder`): for sockets of this session. Empty when that folder
    // is refused (another user's, or no folder).
    static QString runtimeDirectory();
};

} // namespace plimsworth
