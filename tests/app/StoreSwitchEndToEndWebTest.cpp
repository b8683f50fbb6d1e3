// After the store is rebuilt (the sync switch) or a backup is restored, the open snippet and the
// folder's list go on with the new store's objects: what is typed afterwards is stored, and the
// list still shows the folder's snippets. The real `brindlet` program on an X display, driven
// with xdotool.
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
// folder "Work", the first row of the snippet list, the list itself and the end of the editor's
// first line.
const QPoint folderRow(52, 127);
const QPoint firstSnippet(288, 83);
const QRect snippetList(262, 60, 330, 180);
const QPoint endOfFirstLine(1250, 123);

// The program with the library shown as a user leaves it: the folder "Work" picked in the
// sidebar, its snippet "Alpha" open in the editor.
struct Session {
    QProcess app;
    QByteArray output;
    RunningApp stopper;

    Session()
        : stopper(startApp(app, output, QStringLiteral(BRINDLET_BINARY)))
    {
        const QString main = windowNamed(QStringLiteral("^Brindlet$"));
        EXPECT_FALSE(main.isEmpty()) << "the main window did not show";
        const QRect window = windowGeometry(main);
        EXPECT_TRUE(waitForSettled(window));
        click(folderRow);
        EXPECT_TRUE(waitForSettled(snippetList));
        click(firstSnippet);
        EXPECT_TRUE(waitForSettled(window));
    }

    int announced(const char* line)
    {
        output += app.readAllStandardOutput();
        return int(output.count(QByteArray(line) + '\n'));
    }

    // Opens the settings window and shows the tab at `tab` (relative to the window).
    QRect showSettings(const QPoint& tab)
    {
        keys({ QStringLiteral("ctrl+comma") });
        const QString settings = windowNamed(QStringLiteral("^Settings$"));
        EXPECT_FALSE(settings.isEmpty()) << "Ctrl+, did not open the settings";
        const QRect frame = windowGeometry(settings);
        click(frame.topLeft() + tab);
        EXPECT_TRUE(waitForSettled(frame));
        return frame;
    }

    // Types at the end of the editor's first line, then ends the program as the desktop does
    // (SIGTERM), which saves the store.
    void typeAndQuit(const QString& text, const QImage& listBefore, const char* shot)
    {
        click(endOfFirstLine);
        typeText(text);
        EXPECT_TRUE(waitForSettled(QRect(600, 100, 700, 60)));
        EXPECT_EQ(screen(snippetList), listBefore) << "the folder's list changed: " << shot;
        saveShot(QRect(0, 0, 1300, 800), shot);
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        EXPECT_TRUE(app.waitForFinished(20000));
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
        const QImage listBefore = screen(snippetList);
        const int containers = session.announced("didSetupContainer");
        // Settings > Sync > "Enable Folder Sync": the store is rebuilt 2 s later.
        const QRect settings = session.showSettings(QPoint(205, 30));
        click(settings.topLeft() + QPoint(35, 100));
        ASSERT_TRUE(poll([&] { return session.announced("didSetupContainer") > containers; }))
            << "the switch did not rebuild the store";
        session.typeAndQuit(QStringLiteral("XYZ"), listBefore, "store-switch-rebuilt.png");
    }
    EXPECT_EQ(textInStore(id), storedText + QStringLiteral("XYZ"));

    {
        Session session;
        ASSERT_FALSE(testing::Test::HasFailure());
        const QImage listBefore = screen(snippetList);
        // Settings > Backup: the backup's row, then Tab to "Restore" and Space; Return closes
        // the "Restore succeeded" alert.
        const QRect settings = session.showSettings(QPoint(341, 30));
        click(settings.topLeft() + QPoint(78, 95));
        keys({ QStringLiteral("Tab"), QStringLiteral("space") });
        ASSERT_TRUE(poll([&] { return session.announced("didBackup") > 0; })) << "nothing was restored";
        EXPECT_TRUE(waitForSettled(settings));
        saveShot(QRect(0, 0, 1600, 1200), "store-switch-restore-alert.png");
        keys({ QStringLiteral("Return") });
        session.typeAndQuit(QStringLiteral("RST"), listBefore, "store-switch-restored.png");
    }
    // The backup's text with what was typed after the restore.
    EXPECT_EQ(textInStore(id), storedText + QStringLiteral("RST"));
}
