// The last keys typed before the application ends, from the outside: the real `brindlet` program
// on an X display, a snippet opened with the mouse, keys typed with xdotool and Ctrl+Q pressed as
// soon as the editor has taken them, or right behind keys still on their way to the editor's
// page; after each start the store holds every character. Then the renderer process of the editor
// is killed while the snippet is open: the editor comes back with its text and takes more typing.
// Keys typed into the first snippet at once, while its editor still loads on a machine busy on
// every core, all reach it.
#include "foundation/AppPaths.h"
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "support/DesktopDriver.h"
#include "support/RunningApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using namespace brindlet;

namespace {

constexpr int kTimeoutMs = 30000;
const QString kTitle = QStringLiteral("Scratch");
const QString kStart = QStringLiteral("start");
// The snippet list's first row and the editor of the detail column, in the main window that
// opens at the top left of the screen.
const QPoint kFirstRow(330, 90);
const QRect kEditorArea(760, 120, 500, 300);

int xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void saveShot(const char* name)
{
    const QByteArray folder = qgetenv("BRINDLET_SHOTS_DIR");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 0, 0, 1300, 800)
            .save(QDir(QString::fromUtf8(folder)).filePath(QString::fromUtf8(name)));
}

// Runs `work` with the store open in this process, closed again afterwards.
template <typename Work> void withStore(Work work)
{
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    work(*database.viewContext());
    database.setContainer(nullptr);
}

void storeSnippet()
{
    withStore([](plimsworth::ManagedObjectContext& context) {
        // The one snippet of the library.
        if (const auto earlier = context.fetch(Snippet::fetchRequest())) {
            for (const auto& snippet : *earlier)
                context.deleteObject(snippet.get());
        }
        auto snippet = context.insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
        snippet->setTitle(kTitle);
        snippet->setLanguage(QStringLiteral("text"));
        auto detail = context.insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(kStart);
        snippet->setDetail(detail);
        QString error;
        ASSERT_TRUE(context.save(&error)) << error.toStdString();
    });
    // A returning user: the first-launch onboarding would cover the window.
    ASSERT_TRUE(plimsworth::UserDefaults::standard().set(true, QStringLiteral("hasOnboarded")));
}

QString storedText()
{
    QString text;
    withStore([&](plimsworth::ManagedObjectContext& context) {
        const auto snippets = context.fetch(Snippet::fetchRequest());
        if (snippets && !snippets->isEmpty() && snippets->first()->detail())
            text = snippets->first()->detail()->text().value_or(QString());
    });
    return text;
}

using testsupport::RunningApp;

// The program, started, and what it printed (its lifecycle and view trace).
struct Program {
    QProcess app;
    QByteArray output;
    RunningApp stopper { testsupport::startApp(app, output, QStringLiteral(BRINDLET_BINARY), kTimeoutMs) };
    desktopdriver::TraceLines trace { app, output };

    int editorsReady() { return trace.count(QStringLiteral("editorReady")); }
    int editorsShown() { return trace.count(QStringLiteral("hidden editorCover")); }
};

// Clicks into the editor and puts the caret at the end of its one line of `length` characters,
// until the page reports the caret there: a page that has just come up may take the click before
// the text it is handed, and the caret then stays where the empty page had it, at the start.
void toEndOfText(Program& program, qsizetype length)
{
    const QString atEnd = QStringLiteral("editorCursor 0:%1").arg(length);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            xdotool({ QStringLiteral("mousemove"), QString::number(kEditorArea.center().x()),
                QString::number(kEditorArea.center().y()), QStringLiteral("click"), QStringLiteral("1"),
                QStringLiteral("key"), QStringLiteral("ctrl+End") });
            return testsupport::waitUntil(
                [&] {
                    // The caret as the page now in place last reported it.
                    const int page = int(program.trace.lines().lastIndexOf(QStringLiteral("editorReady")));
                    return program.trace.last(QStringLiteral("editorCursor "), std::max(page, 0)) == atEnd;
                },
                1000);
        },
        kTimeoutMs))
        << "the caret never reached the end of the text";
}

// Opens the snippet with a click on its row, waits for its editor to show its text (`length`
// characters) and take the mouse, and puts the caret at the end of the text.
void openSnippet(Program& program, qsizetype length)
{
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return program.trace.last(QStringLiteral("rows snippetList ")).endsWith(QStringLiteral(": ") + kTitle); },
        kTimeoutMs))
        << "the list never came up";
    const int editors = program.editorsShown();
    xdotool({ QStringLiteral("mousemove"), QString::number(kFirstRow.x()), QString::number(kFirstRow.y()),
        QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(testsupport::waitUntil([&] { return program.editorsShown() > editors; }, kTimeoutMs))
        << "the editor never showed";
    toEndOfText(program, length);
}

// The key names of `text` (letters and digits).
QStringList keysOf(const QString& text)
{
    QStringList keys;
    for (const QChar character : text)
        keys.append(QString(character));
    return keys;
}

// Types `text`, waits until the editor's page has reported the whole text (`length` characters),
// then presses Ctrl+Q. The page's own report may still be held back in the program when the key
// comes (keys still on their way to the page are the test below).
void keysThenQuit(Program& program, const QString& text, qsizetype length)
{
    xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5") } + keysOf(text));
    const QString reported = QStringLiteral("editorChanged %1").arg(length);
    ASSERT_TRUE(testsupport::waitUntil([&] { return program.trace.count(reported) > 0; }, kTimeoutMs))
        << "the typing did not reach the editor";
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+q") });
}

// Waits for the program to end after Ctrl+Q and checks that the store holds `expected`, in its
// file alone: the end leaves no log beside it for a copy of the data folder to miss.
void expectEndedWith(QProcess& app, const QString& expected)
{
    ASSERT_TRUE(app.waitForFinished(kTimeoutMs)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    const QString store = QDir(plimsworth::AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.sqlite"));
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal"))) << "a log is left beside the store";
    ASSERT_EQ(storedText().toStdString(), expected.toStdString());
}

// The web engine's renderer processes that descend from `pid`: forked by the engine's zygote,
// they carry its command line, so they are the engine's processes whose parent is the zygote.
QList<qint64> renderersOf(qint64 pid)
{
    const auto commandLineOf = [](qint64 process) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(process));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto parentOf = [](qint64 process) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            return qint64(-1);
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() : qint64(-1);
    };
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        if (!number || !commandLineOf(candidate).contains("QtWebEngineProcess"))
            continue;
        const qint64 parent = parentOf(candidate);
        if (!commandLineOf(parent).contains("--type=zygote") && !commandLineOf(candidate).contains("--type=renderer"))
            continue;
        for (qint64 ancestor = parent; ancestor > 1; ancestor = parentOf(ancestor)) {
            if (ancestor == pid) {
                found.append(candidate);
                break;
            }
        }
    }
    return found;
}

// A busy loop on every processor while it lives; each loop is a process of its own, ended by it.
class BusyProcessors {
public:
    BusyProcessors()
    {
        for (int index = 0; index < QThread::idealThreadCount(); ++index) {
            auto loop = std::make_unique<QProcess>();
            loop->start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("while :; do :; done") });
            EXPECT_TRUE(loop->waitForStarted(10000));
            m_loops.push_back(std::move(loop));
        }
    }
    ~BusyProcessors()
    {
        for (const auto& loop : m_loops) {
            loop->kill();
            loop->waitForFinished(10000);
        }
    }
    BusyProcessors(const BusyProcessors&) = delete;
    BusyProcessors& operator=(const BusyProcessors&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

} // namespace

// The keys go in one run of xdotool and Ctrl+Q follows once the page has taken them: the report
// of the last keys may still be held back in the program when the end comes.
TEST(TypingBeforeQuit, EveryKeyTheEditorTookBeforeCtrlQIsInTheStore)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeSnippet());
    QString expected = kStart;
    for (int round = 0; round < 10; ++round) {
        Program program;
        QProcess& app = program.app;
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(openSnippet(program, expected.size()));
        if (round == 0)
            saveShot("typing-before-quit-open.png");

        // Twenty characters, then Ctrl+Q.
        const QString typed = QStringLiteral("r%1abcdefghijklmnopqrs").arg(round).left(20);
        ASSERT_NO_FATAL_FAILURE(keysThenQuit(program, typed, expected.size() + typed.size()));
        expected += typed;
        ASSERT_NO_FATAL_FAILURE(expectEndedWith(app, expected)) << "round " << round;
    }
}

// On a busy machine keys reach the editor's page late, and a statement sent after them can reach
// it first: here every key is held on its way for 0.4 s. Ctrl+Q, pressed right behind the
// typing, finds none of it in the page yet; the end waits for the page to have taken every key
// before it reads the text.
TEST(TypingBeforeQuit, KeysStillOnTheirWayToTheEditorWhenCtrlQComesAreKept)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeSnippet());
    qputenv("BRINDLET_TRACE_KEY_DELAY", "400");
    const std::unique_ptr<const char, void (*)(const char*)> restore(
        "BRINDLET_TRACE_KEY_DELAY", [](const char* name) { qunsetenv(name); });
    QString expected = kStart;
    for (int round = 0; round < 3; ++round) {
        Program program;
        QProcess& app = program.app;
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(openSnippet(program, expected.size()));

        // Ten characters and Ctrl+Q in one go.
        const QString typed = QStringLiteral("k%1tuvwxyzab").arg(round).left(10);
        xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5") } + keysOf(typed)
            + QStringList { QStringLiteral("ctrl+q") });
        expected += typed;
        ASSERT_NO_FATAL_FAILURE(expectEndedWith(app, expected)) << "round " << round;
    }
}

TEST(TypingBeforeQuit, TheEditorComesBackWithItsTextAfterItsRendererIsKilled)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeSnippet());
    Program program;
    QProcess& app = program.app;
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(openSnippet(program, kStart.size()));
    xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5") } + keysOf("before"));
    // The page has reported the typing before its renderer goes: what it never saw cannot be kept.
    const QString reported = QStringLiteral("editorChanged %1").arg(kStart.size() + 6);
    ASSERT_TRUE(testsupport::waitUntil([&] { return program.trace.count(reported) > 0; }, kTimeoutMs))
        << "the typing did not reach the editor";
    const int editors = program.editorsReady();

    // The renderer dies with the typing just done; the editor comes back showing the text.
    const QList<qint64> renderers = renderersOf(app.processId());
    ASSERT_FALSE(renderers.isEmpty()) << "no renderer process found";
    for (const qint64 renderer : renderers)
        ::kill(static_cast<pid_t>(renderer), SIGKILL);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            const QList<qint64> now = renderersOf(app.processId());
            return !now.isEmpty() && now != renderers;
        },
        kTimeoutMs))
        << "no new renderer started";
    ASSERT_TRUE(testsupport::waitUntil([&] { return program.editorsReady() > editors; }, kTimeoutMs))
        << "the editor did not come back";
    saveShot("typing-before-quit-after-renderer-killed.png");

    // Typing goes on in the new page, and all of it is kept: a blank page would have stored only
    // what was typed into it.
    ASSERT_NO_FATAL_FAILURE(toEndOfText(program, kStart.size() + 6));
    ASSERT_NO_FATAL_FAILURE(keysThenQuit(program, QStringLiteral("after"), kStart.size() + 11));
    ASSERT_TRUE(app.waitForFinished(kTimeoutMs));
    EXPECT_EQ(storedText().toStdString(), (kStart + QStringLiteral("beforeafter")).toStdString());
}

// The first snippet after the start, on a machine busy on every processor: as soon as its editor
// is there (still loading, behind its cover) a click goes into it and the keys follow at once, an
// editing key first. The page may not be loaded yet, or not yet hold its text; every key is held
// for it and goes in after the text, in order, and the store holds them all.
TEST(TypingBeforeQuit, KeysTypedAtOnceIntoTheFirstSnippetWhileItsEditorLoadsAreKept)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeSnippet());
    constexpr int patienceMs = 90000; // everything is slow on a machine this busy
    QString expected = kStart;
    for (int round = 0; round < 2; ++round) {
        BusyProcessors busy;
        Program program;
        QProcess& app = program.app;
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                return program.trace.last(QStringLiteral("rows snippetList ")).endsWith(QStringLiteral(": ") + kTitle);
            },
            patienceMs))
            << "the list never came up";
        const int covers = program.trace.count(QStringLiteral("shown editorCover"));
        xdotool({ QStringLiteral("mousemove"), QString::number(kFirstRow.x()), QString::number(kFirstRow.y()),
            QStringLiteral("click"), QStringLiteral("1") });
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return program.trace.count(QStringLiteral("shown editorCover")) > covers; }, patienceMs))
            << "the editor never came";

        const QString typed = QStringLiteral("f%1abcdefghijklmnopqrstuvwxyz0123").arg(round).left(30);
        xdotool(QStringList { QStringLiteral("mousemove"), QString::number(kEditorArea.center().x()),
                    QString::number(kEditorArea.center().y()), QStringLiteral("click"), QStringLiteral("1"),
                    QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("ctrl+End") }
            + keysOf(typed));
        expected += typed;
        const QString reported = QStringLiteral("editorChanged %1").arg(expected.size());
        EXPECT_TRUE(testsupport::waitUntil([&] { return program.trace.count(reported) > 0; }, patienceMs))
            << "round " << round << ": the editor never held every key; it reported "
            << program.trace.last(QStringLiteral("editorChanged ")).toStdString();
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+q") });
        ASSERT_NO_FATAL_FAILURE(expectEndedWith(app, expected)) << "round " << round;
    }
}
