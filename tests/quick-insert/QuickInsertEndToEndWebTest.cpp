// Quick insert from the outside, as a user does it: the real `brindlet` program on an X display,
// keys and clicks sent with xdotool, the clipboard read with xclip.
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "quick-insert/GlobalShortcuts.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/LibraryGenerator.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"
#include "support/DesktopDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brindlet;
using namespace desktopdriver;

namespace {

const QString panelName = QStringLiteral("^Quick Insert$");

// The id of the visible panel window, waiting for it to appear; empty when it never does.
QString waitForVisiblePanel()
{
    const Result found = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), panelName });
    return found.exitCode == 0 ? found.output.split(QLatin1Char('\n')).first() : QString();
}

bool panelVisible()
{
    return xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), panelName },
               10000)
               .exitCode
        == 0;
}

std::optional<QString> clipboardText()
{
    const Result read = run(QStringLiteral("xclip"),
        { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o") }, 10000);
    if (read.exitCode != 0)
        return std::nullopt;
    return read.output;
}

// A stored library of three snippets; "Greeting" is the oldest, so it is not the first row
// until the search has run. With `generated` snippets, they join a generated library of that
// many (two fragments each, folders and tags, made once and kept in the temporary folder), none
// of whose titles holds "gree".
void storeLibrary(int generated = 0)
{
    if (generated > 0)
        benchlibrary::installStore(benchlibrary::LibrarySize::withSnippets(generated));
    else
        benchlibrary::removeStore(benchlibrary::storePath());
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    auto context = database.viewContext();
    const struct {
        const char* title;
        const char* language;
        const char* text;
        int age;
    } snippets[] = {
        { "Greeting", "swift", "Hello {{name:text}}, see you {{when:date}} — {{name:text}}", 30 },
        { "Docker run", "dockerfile", "docker run --rm -it {{image:text}}", 20 },
        { "curl request", "sh", "curl -H 'Accept: {{type:text}}' {{url:text}}", 10 },
    };
    for (const auto& entry : snippets) {
        auto snippet = context->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-entry.age));
        snippet->setTitle(QString::fromUtf8(entry.title));
        snippet->setLanguage(QString::fromUtf8(entry.language));
        auto detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(QString::fromUtf8(entry.text));
        snippet->setDetail(detail);
    }
    QString error;
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    database.setContainer(nullptr);
}

// Sets the quick-insert shortcut to Ctrl+Alt+K, as the settings' recorder stores it, and makes
// the user a returning one: the first-launch onboarding window would otherwise come up 2 s
// after start-up, in the middle of the typing. A first launch (`returning` false) has never been
// offered the onboarding.
void prepareUser(bool returning = true)
{
    ASSERT_TRUE(plimsworth::UserDefaults::standard().set(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K))
            .toString(QKeySequence::PortableText),
        GlobalShortcuts::defaultsKey(GlobalShortcuts::quickInsert)));
    if (returning)
        ASSERT_TRUE(plimsworth::UserDefaults::standard().set(true, QStringLiteral("hasOnboarded")));
    else
        plimsworth::UserDefaults::standard().remove(QStringLiteral("hasOnboarded"));
}

// What the panel shows, as the program prints it (see app/ViewTrace.h).
struct PanelTrace {
    TraceLines trace;

    // The rows of the result list, or an empty list before it was first shown.
    QStringList rows()
    {
        const QString line = trace.last(QStringLiteral("rows quickInsertList "));
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0 || line.startsWith(QStringLiteral("rows quickInsertList 0:")))
            return {};
        return line.mid(colon + 2).split(QStringLiteral(" | "));
    }
    // Waits until the first row is `title`.
    bool firstRowIs(const QString& title)
    {
        return poll([&] { return rows().value(0) == title; });
    }
    int sheetsShown() { return trace.count(QStringLiteral("shown quickInsertSheet")); }
    int sheetsHidden() { return trace.count(QStringLiteral("hidden quickInsertSheet")); }
    int keysHandled() { return trace.count(QStringLiteral("inputHandled")); }
    // Waits until the sheet shows its placeholder form.
    bool formShown()
    {
        return poll([&] { return trace.last(QStringLiteral("page quickInsertBody ")) == placeholderPage; });
    }

    static inline const QString placeholderPage = QStringLiteral("page quickInsertBody placeholderPage");
};

// The visible windows titled "Brindlet": the main window, and the onboarding once it is up.
QStringList brindletWindows()
{
    const Result found = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                     QStringLiteral("^Brindlet$") },
        10000);
    return found.exitCode == 0 ? found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Whether `window` asks to be kept above every other window, as the onboarding does and the main
// window does not: what tells the two apart, whenever each came up.
bool keptAbove(const QString& window)
{
    const Result state
        = run(QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE") });
    return state.exitCode == 0 && state.output.contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// The visible onboarding window, or an empty string while there is none.
QString onboardingWindow()
{
    const QStringList windows = brindletWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), keptAbove);
    return found != windows.end() ? *found : QString();
}

// What the keyboard-only pass below copies: the first name, the date as picked, the second name.
const QRegularExpression filledByKeyboard(QStringLiteral("^Hello Ada, see you \\d{4}-\\d{2}-\\d{2}.* — Bo$"));

// From a shown panel with an empty search, by keyboard alone: search, Down, Return (the sheet
// opens on the form of the marks, its first row ready); a name, Tab over the date, another name;
// Ctrl+Return.
void fillGreetingByKeyboard(PanelTrace& panel, const QRect& frame, const QString& firstKeys)
{
    typeText(firstKeys);
    const int sheets = panel.sheetsShown();
    keys({ QStringLiteral("Down"), QStringLiteral("Return") });
    ASSERT_TRUE(poll([&] { return panel.sheetsShown() > sheets; })) << "Down and Return did not open the result";
    ASSERT_TRUE(panel.formShown()) << "the sheet did not open on the form of its marks";
    typeText(QStringLiteral("Ada"));
    keys({ QStringLiteral("Tab"), QStringLiteral("Tab") });
    typeText(QStringLiteral("Bo"));
    saveShot(frame, "quick-insert-keyboard.png");
    keys({ QStringLiteral("ctrl+Return") });
}

} // namespace

// The library's size: the three snippets alone, or among 10,000 generated ones.
class QuickInsertEndToEndLibrary : public testing::TestWithParam<int> { };

TEST_P(QuickInsertEndToEndLibrary, ShortcutSearchPickFillCopyAndToggle)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeLibrary(GetParam()));
    ASSERT_NO_FATAL_FAILURE(prepareUser());
    const QStringList shortcut { QStringLiteral("key"), QStringLiteral("ctrl+alt+k") };

    QProcess app;
    QByteArray output;
    const RunningApp stopper = startApp(app, output, QStringLiteral(BRINDLET_BINARY));
    ASSERT_FALSE(HasFailure());
    PanelTrace shown { { app, output } };

    // The shortcut shows the panel with its lower-left corner at the pointer, focused.
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("700") });
    xdotool(shortcut);
    const QString panel = waitForVisiblePanel();
    ASSERT_FALSE(panel.isEmpty()) << "the shortcut did not show the panel";
    const QRect frame = windowGeometry(panel);
    EXPECT_EQ(frame, QRect(300, 200, 400, 500));
    EXPECT_TRUE(poll([&] { return xdotool({ QStringLiteral("getwindowfocus") }).output == panel; }))
        << "the panel takes the keyboard";

    // Type a search; the first row changes once the search has run.
    const QRect firstRow(frame.x() + 12, frame.y() + 44, 300, 28);
    ASSERT_TRUE(poll([&] { return !shown.rows().isEmpty(); })) << "the newest snippets were not listed";
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("gree") });
    ASSERT_TRUE(shown.firstRowIs(QStringLiteral("Greeting"))) << "no search result appeared";
    saveShot(frame, "quick-insert-list.png");

    // Pick the result: the sheet opens on the form of its marks, the first row ready for typing.
    const QRect sheet(frame.x() + 25, frame.y() + 75, 350, 350);
    int sheets = shown.sheetsShown();
    click(firstRow.center());
    ASSERT_TRUE(poll([&] { return shown.sheetsShown() > sheets; })) << "the detail sheet did not appear";
    saveShot(frame, "quick-insert-detail.png");
    ASSERT_TRUE(shown.formShown()) << "the form did not appear";
    const QRect firstField(sheet.x() + 10, sheet.y() + 65, 320, 26);
    const int keysBefore = shown.keysHandled();
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Ada") });
    ASSERT_TRUE(poll([&] { return shown.keysHandled() >= keysBefore + 3; })) << "the typing did not reach the panel";
    saveShot(frame, "quick-insert-form.png");

    // Ctrl+Return copies the filled text, then the panel hides.
    ASSERT_EQ(clipboardText(), std::nullopt) << "nothing copied yet";
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+Return") });
    const QRegularExpression filled(
        QStringLiteral("^Hello Ada, see you \\d{4}-\\d{2}-\\d{2} — \\{\\{name:text\\}\\}$"));
    std::optional<QString> copied;
    EXPECT_TRUE(poll([&] {
        copied = clipboardText();
        return copied && filled.match(*copied).hasMatch();
    })) << copied.value_or(QStringLiteral("<no text>")).toStdString();
    EXPECT_TRUE(poll([] { return !panelVisible(); })) << "the panel stays after copying";

    // The next press shows it as it was left, at the pointer's new place. Ctrl+Esc in a field
    // goes back to the list; Esc hides the panel.
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("800") });
    xdotool(shortcut);
    ASSERT_FALSE(waitForVisiblePanel().isEmpty());
    const QRect moved = windowGeometry(panel);
    EXPECT_EQ(moved.topLeft(), QPoint(900, 300));
    click(firstField.translated(moved.topLeft() - frame.topLeft()).center());
    const int hidden = shown.sheetsHidden();
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+Escape") });
    EXPECT_TRUE(poll([&] { return shown.sheetsHidden() > hidden; })) << "Ctrl+Esc did not go back";
    EXPECT_TRUE(panelVisible());
    xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    EXPECT_TRUE(poll([] { return !panelVisible(); })) << "Esc did not hide the panel";

    // Each press toggles it.
    xdotool(shortcut);
    ASSERT_FALSE(waitForVisiblePanel().isEmpty());
    xdotool(shortcut);
    EXPECT_TRUE(poll([] { return !panelVisible(); })) << "a second press did not hide the panel";

    // The same through the command line, handed to the running instance.
    for (const bool shown : { true, false }) {
        const Result toggled = run(QStringLiteral(BRINDLET_BINARY), { QStringLiteral("--toggle-quick-insert") });
        EXPECT_EQ(toggled.exitCode, 0);
        EXPECT_TRUE(poll([&] { return panelVisible() == shown; })) << "--toggle-quick-insert, expected shown=" << shown;
    }

    // The whole job again, by keyboard alone: a new search, the list, the form, the copy.
    xdotool(shortcut);
    ASSERT_FALSE(waitForVisiblePanel().isEmpty());
    const QRect again = windowGeometry(panel);
    keys({ QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
    ASSERT_NO_FATAL_FAILURE(fillGreetingByKeyboard(shown, again, QStringLiteral("gree")));
    EXPECT_TRUE(poll([&] {
        copied = clipboardText();
        return copied && filledByKeyboard.match(*copied).hasMatch();
    })) << copied.value_or(QStringLiteral("<no text>")).toStdString();
    EXPECT_TRUE(poll([] { return !panelVisible(); })) << "the panel stays after copying";

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(20000));
}

INSTANTIATE_TEST_SUITE_P(QuickInsertEndToEnd, QuickInsertEndToEndLibrary, testing::Values(0, 10000),
    [](const testing::TestParamInfo<int>& info) {
        return info.param == 0 ? std::string("ThreeSnippets") : "Generated" + std::to_string(info.param);
    });

TEST(QuickInsertEndToEnd, TheFirstLaunchOnboardingNeverTakesTheKeysFromThePanel)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeLibrary());
    ASSERT_NO_FATAL_FAILURE(prepareUser(false));

    QProcess app;
    QByteArray output;
    const RunningApp stopper = startApp(app, output, QStringLiteral(BRINDLET_BINARY));
    ASSERT_FALSE(HasFailure());
    PanelTrace shown { { app, output } };

    // The user opens the panel at once and starts typing; the onboarding comes up 2 s after launch.
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("700") });
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+k") });
    const QString panel = waitForVisiblePanel();
    ASSERT_FALSE(panel.isEmpty()) << "the shortcut did not show the panel";
    ASSERT_TRUE(poll([&] { return focusedWindow() == panel; })) << "the panel takes the keyboard";
    const QRect frame = windowGeometry(panel);
    ASSERT_TRUE(poll([&] { return !shown.rows().isEmpty(); })) << "the newest snippets were not listed";
    typeText(QStringLiteral("gr"));
    QString onboarding;
    ASSERT_TRUE(poll([&] { return !(onboarding = onboardingWindow()).isEmpty(); })) << "the onboarding did not come up";
    EXPECT_GE(windowGeometry(onboarding).height(), 700);
    EXPECT_EQ(focusedWindow(), panel) << "the onboarding took the keyboard";

    // Everything typed after it came up still reaches the panel.
    ASSERT_NO_FATAL_FAILURE(fillGreetingByKeyboard(shown, frame, QStringLiteral("ee")));
    std::optional<QString> copied;
    EXPECT_TRUE(poll([&] {
        copied = clipboardText();
        return copied && filledByKeyboard.match(*copied).hasMatch();
    })) << copied.value_or(QStringLiteral("<no text>")).toStdString();
    saveShot(QRect(0, 0, 1600, 1000), "first-launch.png");

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(20000));
}

// Names and titles that look like HTML show as they are, in the sidebar and in quick insert. One
// that names an image makes a label that reads markup open that file on the GUI thread; here the
// file is a named pipe, so such a label would hang the program, and the pipe tells on it.
TEST(QuickInsertEndToEnd, NamesThatLookLikeHtmlShowAsTheyAreAndOpenNothing)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    const QByteArray trap = QDir::home().filePath(QStringLiteral("trap")).toUtf8();
    ASSERT_EQ(::mkfifo(trap.constData(), 0600), 0);
    // Whether anything has the pipe open for reading (or waits to).
    const auto opened = [&] {
        const int fd = ::open(trap.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd); // lets a blocked reader go on
        return true;
    };
    const QString image = QStringLiteral("<img src=\"%1\">").arg(QString::fromUtf8(trap));
    const QString bold = QStringLiteral("<b>x</b>");
    {
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        database.setContainer(database.makeContainer(false));
        auto context = database.viewContext();
        int age = 0;
        for (const QString& name : { bold, image }) {
            auto folder = context->insert<Folder>();
            folder->setId(QUuid::createUuid());
            folder->setCreatedAt(QDateTime::currentDateTimeUtc());
            folder->setName(name);
            auto tag = context->insert<Tag>();
            tag->setId(QUuid::createUuid());
            tag->setName(name);
            auto snippet = context->insert<Snippet>();
            snippet->setId(QUuid::createUuid());
            snippet->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(--age));
            snippet->setTitle(name);
            auto detail = context->insert<SnippetDetail>();
            detail->setId(QUuid::createUuid());
            detail->setText(QStringLiteral("{{value:text}}"));
            snippet->setDetail(detail);
            snippet->setFolder(folder);
            snippet->addTagsObject(tag);
        }
        QString error;
        ASSERT_TRUE(context->save(&error)) << error.toStdString();
        database.setContainer(nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(prepareUser());

    QProcess app;
    QByteArray output;
    const RunningApp stopper = startApp(app, output, QStringLiteral(BRINDLET_BINARY));
    ASSERT_FALSE(HasFailure());
    PanelTrace shown { { app, output } };
    const Result main = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^Brindlet$") });
    ASSERT_EQ(main.exitCode, 0) << "the main window did not show";
    const QRect window = windowGeometry(main.output.split(QLatin1Char('\n')).first());
    EXPECT_TRUE(poll([&] { return shown.trace.last(QStringLiteral("rows sidebarList ")).contains(image); }))
        << "the sidebar did not list the folders";

    // Quick insert: the result rows, then the sheet's title. A label that read markup would have
    // held the program before the panel came up.
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("700") });
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+k") });
    const QString panel = waitForVisiblePanel();
    ASSERT_FALSE(panel.isEmpty()) << "the shortcut did not show the panel";
    saveShot(window, "user-text-main.png");
    EXPECT_FALSE(opened()) << "the sidebar read a name as HTML";
    const QRect frame = windowGeometry(panel);
    const QRect firstRow(frame.x() + 12, frame.y() + 44, 300, 28);
    EXPECT_TRUE(shown.firstRowIs(bold)) << "the newest snippet is not the first row";
    // The newest ("<b>x</b>") is the first row; the search "img" brings up the other.
    for (const char* shot : { "user-text-sheet-bold.png", "user-text-sheet-image.png" }) {
        const int sheets = shown.sheetsShown();
        click(firstRow.center());
        EXPECT_TRUE(poll([&] { return shown.sheetsShown() > sheets; })) << "the detail sheet did not appear";
        saveShot(frame, shot);
        const int hidden = shown.sheetsHidden();
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+Escape") });
        EXPECT_TRUE(poll([&] { return shown.sheetsHidden() > hidden; })) << "Ctrl+Esc did not go back";
        EXPECT_FALSE(opened()) << "a result row or the sheet read a title as HTML";
        if (shot == std::string("user-text-sheet-bold.png")) {
            xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("img") });
            EXPECT_TRUE(shown.firstRowIs(image)) << "the search did not run";
        }
    }
    saveShot(frame, "user-text-panel.png");

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(20000)) << "the program hangs";
}
