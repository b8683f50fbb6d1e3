// Work reaches the disk while the user keeps working: the real `brindlet` program on an X display,
// driven with the mouse and keys through xdotool, its window never losing the focus, is killed
// with SIGKILL (no chance to save at the end), and what was made before is in the store file
// when the program starts again.
#include "foundation/AppPaths.h"
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "support/DesktopDriver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <csignal>
#include <thread>
#include <vector>

using namespace brindlet;
using namespace desktopdriver;

namespace {

QString storePath()
{
    return QDir(plimsworth::AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.sqlite"));
}

void removeStore()
{
    for (const char* suffix : { "", "-wal", "-shm" }) {
        QFile::remove(storePath() + QLatin1String(suffix));
    }
}

// What the store file holds now, read as another program would (read-only, beside the running
// program): the folder names, tag names, snippet titles and bodies, each list joined by "|".
struct Stored {
    QString folders, tags, titles, bodies;
};

QString column(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    QStringList values;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            values << QString::fromUtf8(text != nullptr ? text : "");
        }
    }
    sqlite3_finalize(statement);
    values.sort();
    return values.join(u'|');
}

Stored readStore()
{
    Stored stored;
    if (!QFile::exists(storePath())) {
        return stored;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        stored.folders = column(db, "SELECT name FROM Folder");
        stored.tags = column(db, "SELECT name FROM Tag");
        stored.titles = column(db, "SELECT title FROM Snippet");
        stored.bodies = column(db, "SELECT text FROM SnippetDetail");
    }
    sqlite3_close(db);
    return stored;
}

void markOnboarded()
{
    ASSERT_TRUE(plimsworth::UserDefaults::standard().set(true, QStringLiteral("hasOnboarded")));
}

// The main window sits at the top left of the screen (there is no window manager).
const QRect mainWindow(0, 0, 1300, 800);

// The id of the shown window titled exactly `title`, or an empty string.
QString shownWindow(const QString& title)
{
    const Result found = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
        QLatin1Char('^') + title + QLatin1Char('$') });
    return found.exitCode == 0 ? found.output.split(QLatin1Char('\n')).first() : QString();
}

// The program, started and shown with its library in: what it shows is read from its trace.
struct Session : RunningProgram {
    Session()
        : RunningProgram(QStringLiteral(BRINDLET_BINARY))
    {
        EXPECT_TRUE(poll([&] { return !shownWindow(QStringLiteral("Brindlet")).isEmpty(); }))
            << "the main window did not show";
        EXPECT_TRUE(poll([&] { return trace.indexOf(QStringLiteral("didSetupContainer")) >= 0; }))
            << "the library was not read";
    }

    // Waits until the sheet titled `title` shows and has the keyboard; its window id.
    QString sheetWithTheKeyboard(const QString& title)
    {
        QString sheet;
        EXPECT_TRUE(poll([&] {
            sheet = shownWindow(title);
            return !sheet.isEmpty() && focusedWindow() == sheet;
        })) << "the sheet "
            << title.toStdString() << " did not take the keyboard";
        return sheet;
    }
    bool sheetGone(const QString& title)
    {
        return poll([&] { return shownWindow(title).isEmpty(); });
    }
    bool sidebarLists(const QString& name)
    {
        return poll([&] {
            return trace.last(QStringLiteral("rows sidebarList "))
                .contains(QStringLiteral(" | ") + name + QStringLiteral(" | "));
        });
    }
    // Clicks a row of the snippet list and waits until it is the current one and the editor,
    // its cover gone, takes input.
    bool openSnippetRow(const QPoint& row, int index)
    {
        const int editors = trace.count(QStringLiteral("hidden editorCover"));
        click(row);
        return poll([&] {
            return trace.last(QStringLiteral("current snippetList "))
                       .startsWith(QStringLiteral("current snippetList %1:").arg(index))
                && trace.count(QStringLiteral("hidden editorCover")) > editors;
        });
    }
};

// Kills the program as a crash or the out-of-memory killer would, then starts it again on the
// same files and lets it read the library.
void killAndRestart(QProcess& app)
{
    ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::CrashExit);
    const Session again;
    ASSERT_FALSE(::testing::Test::HasFailure()) << "the program did not start again on the killed store";
}

} // namespace

TEST(KillWhileWorking, AFolderATagAndATypedSnippetSurviveAKillWithoutTheFocusEverLeaving)
{
    removeStore();
    ASSERT_NO_FATAL_FAILURE(markOnboarded());
    Session session;
    ASSERT_FALSE(HasFailure());

    // A folder "Work": the "+" of the sidebar's Folders header, its name, Return.
    click(QPoint(234, 103));
    session.sheetWithTheKeyboard(QStringLiteral("Folder"));
    click(QPoint(670, 332));
    typeText(QStringLiteral("Work"));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(session.sidebarLists(QStringLiteral("Work"))) << "the folder was not made";
    ASSERT_TRUE(session.sheetGone(QStringLiteral("Folder")));
    // A tag "urgent": the tags button of the Tags header (one row lower now), a new tag, its
    // name, Return, OK.
    click(QPoint(234, 161));
    session.sheetWithTheKeyboard(QStringLiteral("Tags"));
    click(QPoint(600, 231));
    typeText(QStringLiteral("urgent"));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(session.sidebarLists(QStringLiteral("urgent"))) << "the tag was not made";
    click(QPoint(739, 180));
    ASSERT_TRUE(session.sheetGone(QStringLiteral("Tags")));
    // A snippet in the folder: the folder, the list's "+", the new row; then its title and body.
    const int beforeFolder = session.trace.mark();
    click(QPoint(52, 128));
    ASSERT_TRUE(poll([&] {
        return session.trace.last(QStringLiteral("current sidebarList "), beforeFolder)
            .endsWith(QStringLiteral(": Work"));
    })) << "the folder was not picked";
    click(QPoint(581, 44));
    ASSERT_TRUE(poll([&] {
        return session.trace.last(QStringLiteral("rows snippetList "))
            .startsWith(QStringLiteral("rows snippetList 1:"));
    })) << "no snippet was added";
    ASSERT_TRUE(session.openSnippetRow(QPoint(330, 95), 0)) << "the new snippet did not open";
    click(QPoint(877, 40));
    typeText(QStringLiteral("Kill test"));
    click(QPoint(900, 300));
    typeText(QStringLiteral("typed before the kill"));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    saveShot(mainWindow, "kill-while-working-before.png");

    // Without the window losing the focus, the store file comes to hold all of it.
    Stored stored;
    const bool saved = testsupport::waitUntil(
        [&] {
            stored = readStore();
            return stored.bodies == QStringLiteral("typed before the kill");
        },
        20000);
    const qint64 savedAfterMs = sinceLastKey.elapsed();
    EXPECT_TRUE(saved) << "nothing reached the store while the window kept the focus";
    std::printf("stored %lld ms after the last key\n", static_cast<long long>(savedAfterMs));

    ASSERT_NO_FATAL_FAILURE(killAndRestart(session.app));
    stored = readStore();
    EXPECT_EQ(stored.folders, QStringLiteral("Work"));
    EXPECT_EQ(stored.tags, QStringLiteral("urgent"));
    EXPECT_EQ(stored.titles, QStringLiteral("Kill test"));
    EXPECT_EQ(stored.bodies, QStringLiteral("typed before the kill"));
}

namespace {

// One snippet "Scratch" with the body "start", written before the program starts.
void storeSnippet()
{
    removeStore();
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    auto context = database.viewContext();
    auto snippet = context->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
    snippet->setTitle(QStringLiteral("Scratch"));
    snippet->setLanguage(QStringLiteral("text"));
    auto detail = context->insert<SnippetDetail>();
    detail->setId(QUuid::createUuid());
    detail->setText(QStringLiteral("start"));
    snippet->setDetail(detail);
    QString error;
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    database.setContainer(nullptr);
    markOnboarded();
}

} // namespace

TEST(KillWhileWorking, UnderContinuousTypingAKillLosesOnlyTheLastSeconds)
{
    ASSERT_NO_FATAL_FAILURE(storeSnippet());
    Session session;
    ASSERT_FALSE(HasFailure());
    // The snippet's row; once the editor shows the text, the end of it.
    ASSERT_TRUE(session.openSnippetRow(QPoint(330, 90), 0)) << "the editor never showed the snippet's text";
    click(QPoint(900, 300));
    keys({ QStringLiteral("ctrl+End") });
    saveShot(mainWindow, "kill-while-typing-open.png");

    // A key every 100 ms for 40 s, each sent on its own so that the moment it went out is known.
    constexpr int count = 400;
    QString typed;
    for (int i = 0; i < count; ++i) {
        typed += QChar(u'a' + i % 26);
    }
    std::vector<qint64> sentAtMs(count);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        const qint64 due = i * 100;
        if (const qint64 wait = due - clock.elapsed(); wait > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait)); // the typist's beat, not a wait for a state
        }
        xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), typed.mid(i, 1) });
        sentAtMs[i] = clock.elapsed();
    }
    const qint64 killedAtMs = clock.elapsed();
    ASSERT_NO_FATAL_FAILURE(killAndRestart(session.app));

    // Whatever is stored is what was typed, in order, and it reaches back to at least 20 s before
    // the kill: a save comes at least every 10 s of typing, and the other 10 s are for a busy
    // machine, where a key can reach the program well after xdotool sent it. A program that saved
    // only once the typing paused would have stored none of the 40 s.
    const QString stored = readStore().bodies;
    ASSERT_TRUE(stored.startsWith(QStringLiteral("start")));
    const QString kept = stored.mid(5);
    EXPECT_TRUE(typed.startsWith(kept)) << kept.toStdString();
    int dueKeys = 0;
    while (dueKeys < count && sentAtMs[dueKeys] <= killedAtMs - 20000) {
        ++dueKeys;
    }
    std::printf("%d of %d keys stored; %d were typed more than 20 s before the kill\n", static_cast<int>(kept.size()),
        count, dueKeys);
    EXPECT_GE(kept.size(), dueKeys);
    EXPECT_GT(dueKeys, 0) << "the typing took longer than planned";
}
