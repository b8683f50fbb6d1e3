// After the store is rebuilt (the sync switch) or a backup is restored, the open snippet and the
// folder's list go on with the new store's objects: what is typed afterwards is stored, and the
// list still shows the folder's snippets. The real `brindlet` program on an X display, driven
// with xdotool; what its lists show is read from its trace, not from the screen.
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/BackupService.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "support/DesktopDriver.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace brindlet;
using namespace desktopdriver;

namespace {

const QString storedText = QStringLiteral("alpha text");

// A folder "Work" holding the one snippet "Alpha"; a backup of it when asked.
QUuid storeLibrary(bool backUp)
{
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    auto context = database.viewContext();
    auto folder = context->insert<Folder>();
    folder->setId(QUuid::createUuid());
    folder->setCreatedAt(QDateTime::currentDateTimeUtc());
    folder->setName(QStringLiteral("Work"));
    auto snippet = context->insert<Snippet>();
    const QUuid id = QUuid::createUuid();
    snippet->setId(id);
    snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
    snippet->setTitle(QStringLiteral("Alpha"));
    snippet->setFolder(folder);
    auto detail = context->insert<SnippetDetail>();
    detail->setId(QUuid::createUuid());
    detail->setText(storedText);
    snippet->setDetail(detail);
    QString error;
    EXPECT_TRUE(context->save(&error)) << error.toStdString();
    if (backUp) {
        EXPECT_TRUE(BackupService::shared().backup(&error)) << error.toStdString();
    }
    database.setContainer(nullptr);
    EXPECT_TRUE(plimsworth::UserDefaults::standard().set(true, QStringLiteral("hasOnboarded")));
    return id;
}

// The text of a snippet as the store file holds it.
QString textInStore(const QUuid& id)
{
    Database& database = Database::shared();
    database.setContainer(database.makeContainer(false));
    QString text = QStringLiteral("(missing)");
    const QList<ObjectRef<Snippet>> snippets
        = database.viewContext()->fetch(Snippet::fetchRequest()).value_or(QList<ObjectRef<Snippet>> {});
    for (const ObjectRef<Snippet>& snippet : snippets) {
        if (snippet->id() == id && snippet->detail()) {
            text = snippet->detail()->text().value_or(QString());
        }
    }
    database.setContainer(nullptr);
    return text;
}

QString windowNamed(const QString& pattern)
{
    const Result found = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), pattern });
    return found.exitCode == 0 ? found.output.split(QLatin1Char('\n')).first() : QString();
}

// The main window at the top left of the screen (there is no window manager): the sidebar's
// folder "Work", the first row of the snippet list and the end of the editor's first line.
const QPoint folderRow(52, 127);
const QPoint firstSnippet(288, 83);
const QPoint endOfFirstLine(1250, 123);

// What the program's lists show, as it prints them.
const QString workListed = QStringLiteral("rows snippetList 1: Alpha");
const QString workPicked = QStringLiteral("current sidebarList");
const QString alphaOpen = QStringLiteral("current snippetList 0: Alpha");

// The program with the library shown as a user leaves it: the folder "Work" picked in the
// sidebar, its snippet "Alpha" open in the editor.
struct Session : RunningProgram {
    Session()
        : RunningProgram(QStringLiteral(BRINDLET_BINARY))
    {
        EXPECT_FALSE(windowNamed(QStringLiteral("^Brindlet$")).isEmpty()) << "the main window did not show";
        EXPECT_TRUE(poll([&] {
            return trace.last(QStringLiteral("rows sidebarList ")).contains(QStringLiteral("Work"));
        })) << "the sidebar did not list the folder";
        const int beforeFolder = trace.mark();
        click(folderRow);
        EXPECT_TRUE(poll([&] {
            return trace.last(workPicked, beforeFolder).endsWith(QStringLiteral(": Work"))
                && trace.last(QStringLiteral("rows snippetList "), beforeFolder) == workListed;
        })) << "the folder's snippets were not listed";
        const int editors = trace.count(QStringLiteral("hidden editorCover"));
        click(firstSnippet);
        EXPECT_TRUE(poll([&] {
            return trace.last(QStringLiteral("current snippetList ")) == alphaOpen
                && trace.count(QStringLiteral("hidden editorCover")) > editors;
        })) << "the snippet did not open in the editor";
    }

    // Opens the settings window and shows the tab at `tab` (relative to the window), the page
    // `page` (its class).
    QRect showSettings(const QPoint& tab, const QString& page)
    {
        keys({ QStringLiteral("ctrl+comma") });
        const QString settings = windowNamed(QStringLiteral("^Settings$"));
        EXPECT_FALSE(settings.isEmpty()) << "Ctrl+, did not open the settings";
        const QRect frame = windowGeometry(settings);
        click(frame.topLeft() + tab);
        EXPECT_TRUE(poll([&] { return trace.last(QStringLiteral("page ")) == QStringLiteral("page ") + page; }))
            << "the settings did not show " << page.toStdString();
        return frame;
    }

    // Types at the end of the editor's first line, then ends the program as the desktop does
    // (SIGTERM), which saves the store. The folder still lists its snippet, and the snippet is
    // still the one open, up to the end.
    void typeAndQuit(const QString& text, const char* shot)
    {
        const int keysBefore = trace.count(QStringLiteral("inputHandled"));
        click(endOfFirstLine);
        typeText(text);
        EXPECT_TRUE(poll([&] { return trace.count(QStringLiteral("inputHandled")) >= keysBefore + text.size(); }))
            << "the keys did not reach the program";
        saveShot(QRect(0, 0, 1300, 800), shot);
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        EXPECT_TRUE(app.waitForFinished(20000));
        const int end = trace.indexOf(QStringLiteral("willTerminate"));
        ASSERT_GE(end, 0) << "the program did not end in order";
        EXPECT_EQ(trace.last(QStringLiteral("rows snippetList "), 0, end), workListed)
            << "the folder's list changed: " << shot;
        EXPECT_EQ(trace.last(QStringLiteral("current snippetList "), 0, end), alphaOpen)
            << "the open snippet changed: " << shot;
    }
};

} // namespace

TEST(StoreSwitchEndToEnd, TypingAfterTheSyncSwitchOrARestoreIsStoredAndTheFolderStillListsItsSnippets)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    const QUuid id = storeLibrary(true); // the backup holds the library as it is now
    {
        Session session;
        ASSERT_FALSE(testing::Test::HasFailure());
        const int containers = session.trace.count(QStringLiteral("didSetupContainer"));
        // Settings > Sync > "Enable Folder Sync": the store is rebuilt 2 s later.
        const QRect settings = session.showSettings(QPoint(205, 30), QStringLiteral("brindlet::SyncSettingsView"));
        click(settings.topLeft() + QPoint(35, 100));
        ASSERT_TRUE(poll([&] { return session.trace.count(QStringLiteral("didSetupContainer")) > containers; }))
            << "the switch did not rebuild the store";
        session.typeAndQuit(QStringLiteral("xyz"), "store-switch-rebuilt.png");
    }
    EXPECT_EQ(textInStore(id), storedText + QStringLiteral("xyz"));

    {
        Session session;
        ASSERT_FALSE(testing::Test::HasFailure());
        // Settings > Backup: the backup's row, then Tab to "Restore" and Space; Return closes
        // the "Restore succeeded" alert.
        const QRect settings = session.showSettings(QPoint(341, 30), QStringLiteral("brindlet::BackupSettingsView"));
        ASSERT_TRUE(poll([&] {
            return session.trace.last(QStringLiteral("rows backupList "))
                .startsWith(QStringLiteral("rows backupList 1:"));
        })) << "the backup was not listed";
        click(settings.topLeft() + QPoint(78, 95));
        ASSERT_TRUE(poll([&] {
            return session.trace.last(QStringLiteral("current backupList "))
                .startsWith(QStringLiteral("current backupList 0:"));
        })) << "the backup could not be picked";
        keys({ QStringLiteral("Tab"), QStringLiteral("space") });
        ASSERT_TRUE(poll([&] { return session.trace.count(QStringLiteral("didBackup")) > 0; }))
            << "nothing was restored";
        const QString alert = QStringLiteral("Restore succeeded");
        ASSERT_TRUE(poll([&] { return session.trace.count(QStringLiteral("alertActive ") + alert) > 0; }))
            << "the restore was not confirmed";
        saveShot(QRect(0, 0, 1600, 1200), "store-switch-restore-alert.png");
        keys({ QStringLiteral("Return") });
        ASSERT_TRUE(poll([&] { return session.trace.count(QStringLiteral("alertClosed ") + alert) > 0; }))
            << "Return did not close the alert";
        session.typeAndQuit(QStringLiteral("rst"), "store-switch-restored.png");
    }
    // The backup's text with what was typed after the restore.
    EXPECT_EQ(textInStore(id), storedText + QStringLiteral("rst"));
}
