/*
 * Checks how folders and bundled resources are found from environment variables, and what happens
 * when those variables are missing or unusable. The tests change the environment of the whole
 * process, so each change is held in a scoped object that puts the old state back. The expected
 * paths are built from the same home folder and variables that the running test sees.
 */
#include "foundation/AppPaths.h"
#include "foundation/Resources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using plimsworth::AppPaths;
using plimsworth::Resources;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The initialisers read the old state before the body changes it. A null value removes the
    // variable, while an empty string sets it to empty; the fallback test needs both.
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // An unset variable and an empty one both read as empty text, so the flag decides between
        // restoring and removing.
        if (m_had) {
            ::setenv(m_name, m_old.constData(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(AppPaths, IdentifiersAreFixed)
{
    EXPECT_EQ(AppPaths::bundleIdentifier(), "com.norwindle.BrindletB");
    EXPECT_EQ(AppPaths::groupIdentifier(), AppPaths::teamIdentifier() + ".group.com.norwindle.BrindletB");
}

TEST(AppPaths, FoldersFollowTheXdgVariables)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(AppPaths::applicationSupport(), qEnvironmentVariable("XDG_DATA_HOME"));
    // Guards the user's real folders: other tests write below these paths.
    EXPECT_TRUE(AppPaths::applicationSupport().startsWith(home)) << "tests run with a temporary home";
    EXPECT_EQ(AppPaths::groupContainer(), AppPaths::applicationSupport() + "/" + AppPaths::groupIdentifier());
    EXPECT_EQ(AppPaths::userDefaultsDirectory(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/com.norwindle.BrindletB");
    EXPECT_EQ(AppPaths::caches(), qEnvironmentVariable("XDG_CACHE_HOME"));
    EXPECT_EQ(AppPaths::runtimeDirectory(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

TEST(AppPaths, UnsetOrRelativeVariablesFallBackBelowHome)
{
    const QString home = QDir::homePath();
    {
        // Three unusable values, one per variable: not set, not absolute, and empty. Each one
        // leads to the default folder below home.
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv cache("XDG_CACHE_HOME", "");
        EXPECT_EQ(AppPaths::applicationSupport(), home + "/.local/share");
        EXPECT_EQ(AppPaths::userDefaultsDirectory(), home + "/.config/com.norwindle.BrindletB");
        EXPECT_EQ(AppPaths::caches(), home + "/.cache");
    }
    {
        // This user's private folder in the temporary folder, never a name there another user can take.
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/no/such/runtime/folder");
        const QString folder = AppPaths::runtimeDirectory();
        EXPECT_EQ(folder, QDir::tempPath() + "/com.norwindle.BrindletB-" + QString::number(::getuid()));
        struct stat status { };
        // lstat does not follow symbolic links, so a link planted under this name would fail the
        // folder check even if it led to a folder.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // Masking with 0777 leaves the permission bits: full access for the owner and none for
        // group or others.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
}

TEST(Resources, FindsBuiltResourcesAndHonoursTheOverride)
{
    EXPECT_FALSE(Resources::path("scripts/check.js").isEmpty()) << "the build bundles the check script";
    EXPECT_TRUE(Resources::path("scripts/no-such-file.js").isEmpty());
    EXPECT_TRUE(Resources::path("../CMakeLists.txt").isEmpty()) << "lookups stay inside the resource folders";

    const QString overrideDir = QDir::homePath() + "/override";
    QDir().mkpath(overrideDir + "/scripts");
    QFile file(overrideDir + "/scripts/check.js");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file may stay empty, since only its path is compared.
    file.close();
    // Set only now, so the lookups above still used the built resources. The temporary byte array
    // may go after this statement because setenv copies the value.
    ScopedEnv resources("BRINDLET_RESOURCES_DIR", overrideDir.toUtf8().constData());
    EXPECT_EQ(Resources::path("scripts/check.js"), overrideDir + "/scripts/check.js");
}
