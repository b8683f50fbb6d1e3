// Launch at login: the autostart entry under the test's own XDG_CONFIG_HOME is the only record.
#include "foundation/LaunchAtLogin.h"

#include "foundation/AppPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using plimsworth::LaunchAtLogin;

namespace {

// A missing or unreadable entry gives empty bytes, so a check for a line in it fails rather than
// crashes.
QByteArray readEntry()
{
    QFile file(LaunchAtLogin::entryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct LaunchAtLoginFixture : ::testing::Test {
    // Removes the whole configuration folder, so each test starts with launch at login off. It
    // must point to a folder made for the tests, as everything in it is lost.
    void SetUp() override { QDir(plimsworth::AppPaths::configHome()).removeRecursively(); }
    void TearDown() override { QDir(plimsworth::AppPaths::configHome()).removeRecursively(); }
};

} // namespace

TEST_F(LaunchAtLoginFixture, SwitchingOnWritesTheEntryAndSwitchingOffRemovesIt)
{
    EXPECT_EQ(LaunchAtLogin::entryPath(),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")
            + plimsworth::AppPaths::bundleIdentifier() + QStringLiteral(".desktop"));
    EXPECT_FALSE(LaunchAtLogin::isEnabled());

    QString error;
    // The space in the path matters: unquoted, it would split the program from an argument.
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true, &error, QStringLiteral("/opt/my apps/brindlet"))) << qPrintable(error);
    EXPECT_TRUE(LaunchAtLogin::isEnabled());
    const QByteArray entry = readEntry();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.constData();
    // The line breaks on both sides make this match a whole line, not a part of another.
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/my apps/brindlet\"\n")) << entry.constData();
    // Hidden files are counted too, so a leftover whose name starts with a dot would make this 2.
    EXPECT_EQ(
        QDir(QFileInfo(LaunchAtLogin::entryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left beside the entry";

    // Switching on again rewrites the entry for the program given now.
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true, &error, QStringLiteral("/usr/bin/brindlet")));
    EXPECT_TRUE(readEntry().contains("\nExec=\"/usr/bin/brindlet\"\n"));

    ASSERT_TRUE(LaunchAtLogin::setEnabled(false, &error));
    EXPECT_FALSE(QFileInfo::exists(LaunchAtLogin::entryPath()));
    EXPECT_FALSE(LaunchAtLogin::isEnabled());
    EXPECT_TRUE(LaunchAtLogin::setEnabled(false, &error)) << "switching off twice is no failure";
}

TEST_F(LaunchAtLoginFixture, WithoutAProgramGivenTheEntryStartsTheRunningProgram)
{
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true));
    // The running program's path goes through the same quoting, so the test holds wherever the
    // build folder lies.
    EXPECT_TRUE(readEntry().contains(
        "\nExec=" + LaunchAtLogin::quotedExecArgument(QCoreApplication::applicationFilePath()).toUtf8() + "\n"));
}

TEST(LaunchAtLogin, ExecArgumentsAreQuotedAndEscapedForDesktopEntries)
{
    // The quoting rule first ('"', '`', '$', '\' take a backslash), "%" doubled, then the string
    // rule (a backslash doubled once more).
    const struct {
        // A C string, so "\\" here is one backslash, while the raw strings of the other column
        // show theirs as written to the entry.
        const char* path;
        const char* exec;
    } cases[] = {
        { "/usr/bin/brindlet", R"("/usr/bin/brindlet")" },
        { "/home/a user/Apps/brindlet", R"("/home/a user/Apps/brindlet")" },
        { "/opt/$HOME/brindlet", R"("/opt/\\$HOME/brindlet")" },
        { "/opt/say \"hi\"/b", R"("/opt/say \\"hi\\"/b")" },
        { "/opt/`id`/b", R"("/opt/\\`id\\`/b")" },
        { "/opt/back\\slash/b", R"("/opt/back\\\\slash/b")" },
        { "/opt/100%/b %f", R"("/opt/100%%/b %%f")" },
        { "/opt/new\nline/b", R"("/opt/new\nline/b")" },
    };
    for (const auto& test : cases) {
        // One backslash in a path becomes two by quoting and four by the string rule; "$" becomes
        // "\$" and then "\\$". A line break takes only the string rule and ends as a backslash and
        // "n".
        EXPECT_EQ(LaunchAtLogin::quotedExecArgument(QString::fromUtf8(test.path)), QString::fromUtf8(test.exec))
            << test.path;
    }
    const QByteArray entry = LaunchAtLogin::entry(QStringLiteral("/b"), QStringLiteral("Brind\nlet"));
    EXPECT_TRUE(entry.contains("\nName=Brind\\nlet\n")) << "a value never breaks a line";
}

TEST_F(LaunchAtLoginFixture, AHiddenEntryIsOffAndAFailedWriteSaysWhyAndKeepsTheState)
{
    // The fixture has removed the folder, and QFile does not create missing ones.
    QDir().mkpath(QFileInfo(LaunchAtLogin::entryPath()).absolutePath());
    {
        // The inner scope closes the file, which flushes it before isEnabled() reads the entry.
        QFile file(LaunchAtLogin::entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=brindlet\nHidden=true\n");
    }
    EXPECT_FALSE(LaunchAtLogin::isEnabled()) << "the desktop skips a hidden entry";
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true, nullptr, QStringLiteral("/usr/bin/brindlet")));
    EXPECT_TRUE(LaunchAtLogin::isEnabled());
    // Switching on replaces the entry as a whole, so the line that hid it does not survive.
    EXPECT_FALSE(readEntry().contains("Hidden"));

    // The autostart folder's place is taken by a file: nothing can be written there.
    QDir(plimsworth::AppPaths::configHome()).removeRecursively();
    // Makes the parent alone, leaving the name of the autostart folder free for the file below.
    QDir().mkpath(plimsworth::AppPaths::configHome());
    {
        QFile blocker(QFileInfo(LaunchAtLogin::entryPath()).absolutePath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("mine");
    }
    QString error;
    EXPECT_FALSE(LaunchAtLogin::setEnabled(true, &error, QStringLiteral("/usr/bin/brindlet")));
    EXPECT_FALSE(error.isEmpty());
    // The failed call must not leave the switch looking on: the state is read from the entry, and
    // none was written.
    EXPECT_FALSE(LaunchAtLogin::isEnabled());
    EXPECT_FALSE(LaunchAtLogin::setEnabled(true, &error, QStringLiteral("relative/brindlet")))
        << "only an absolute path can be started at login";
}
