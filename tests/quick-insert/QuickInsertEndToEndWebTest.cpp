// Quick insert from the outside, as a user does it: the real `brindlet` program on an X display,
// keys and clicks sent with xdotool, the clipboard read with xclip.
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "quick-insert/GlobalShortcuts.h"
#include "snippets/store/Database.h"
#include "snippets/store/Snippet.h"
#include "snippets/store/SnippetDetail.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <csignal>
#include <memory>

using namespace brindlet;

namespace {

constexpr int overallTimeoutMs = 30000;
const QString panelName = QStringLiteral("^Quick Insert$");

struct Result {
    int exitCode = -1;
    QString output;
};

// Runs a helper program to its end (killed after `timeoutMs`).
Result run(const QString& program, const QStringList& arguments, int timeoutMs = overallTimeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()).trimmed() };
}

Result xdotool(const QStringList& arguments, int timeoutMs = overallTimeoutMs)
{
    return run(QStringLiteral("xdotool"), arguments, timeoutMs);
}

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

// Polls `done` with the event loop turning, for up to the overall timeout.
bool poll(const std::function<bool()>& done)
{
    return testsupport::waitUntil(done, overallTimeoutMs);
}

QRect windowGeometry(const QString& window)
{
    QHash<QString, int> values;
    const Result shell = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window });
    for (const QString& line : shell.output.split(QLatin1Char('\n'))) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
        values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// What the screen shows in `area` (screen coordinates).
QImage screen(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Waits until `area` shows something (not one flat colour) that stays the same for a moment, so
// a list still loading or redrawing is not mistaken for its result.
bool waitForSettled(const QRect& area)
{
    QImage last;
    QElapsedTimer sinceLast;
    return poll([&] {
        if (last.isNull() || sinceLast.elapsed() >= 250) {
            const QImage now = screen(area);
            const bool flat = [&] {
                const QImage image = now.convertToFormat(QImage::Format_RGB32);
                const QRgb first = image.pixel(0, 0);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixel(x, y) != first)
                            return false;
                return true;
            }();
            const bool stable = !last.isNull() && now == last && !flat;
            last = now;
            sinceLast.restart();
            return stable;
        }
        return false;
    });
}

// Waits until the screen in `area` differs from `before`.
bool waitForChange(const QRect& area, const QImage& before)
{
    return poll([&] { return screen(area) != before; });
}

void saveShot(const QRect& area, const char* name)
{
    const QByteArray folder = qgetenv("BRINDLET_SHOTS_DIR");
    if (!folder.isEmpty())
        screen(area).save(QDir(QString::fromUtf8(folder)).filePath(QString::fromUtf8(name)));
}

void click(const QPoint& point)
{
    xdotool({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
        QStringLiteral("click"), QStringLiteral("1") });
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
// until the search has run.
void storeLibrary()
{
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

} // namespace

TEST(QuickInsertEndToEnd, ShortcutSearchPickFillCopyAndToggle)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    ASSERT_NO_FATAL_FAILURE(storeLibrary());
    // The user's combination, as the settings' recorder stores it.
    ASSERT_TRUE(plimsworth::UserDefaults::standard().set(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K))
            .toString(QKeySequence::PortableText),
        GlobalShortcuts::defaultsKey(GlobalShortcuts::quickInsert)));
    const QStringList shortcut { QStringLiteral("key"), QStringLiteral("ctrl+alt+k") };
    // A returning user: the first-launch onboarding window would otherwise come up 2 s after
    // start-up, in the middle of the typing below.
    ASSERT_TRUE(plimsworth::UserDefaults::standard().set(true, QStringLiteral("hasOnboarded")));

    QProcess app;
    // However the test ends, the program ends with it.
    const std::unique_ptr<QProcess, void (*)(QProcess*)> stopper(&app, [](QProcess* process) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("BRINDLET_TRACE_LIFECYCLE"), QStringLiteral("1"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(BRINDLET_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QByteArray output;
    ASSERT_TRUE(poll([&] {
        output += app.readAllStandardOutput();
        return output.contains("didFinishLaunching");
    })) << output.constData();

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
    ASSERT_TRUE(waitForSettled(firstRow)) << "the newest snippets were not listed";
    const QImage before = screen(firstRow);
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("gree") });
    ASSERT_TRUE(waitForChange(firstRow, before)) << "no search result appeared";
    ASSERT_TRUE(waitForSettled(firstRow)) << "the search result did not settle";
    saveShot(frame, "quick-insert-list.png");

    // Pick the result: the detail sheet shows the text with its marks.
    const QRect sheet(frame.x() + 25, frame.y() + 75, 350, 350);
    QImage sheetBefore = screen(sheet);
    click(firstRow.center());
    ASSERT_TRUE(waitForChange(sheet, sheetBefore)) << "the detail sheet did not appear";
    saveShot(frame, "quick-insert-detail.png");

    // The "Placeholder" tab, then type into the first row.
    sheetBefore = screen(sheet);
    click(QPoint(sheet.x() + 95, sheet.bottom() - 20));
    ASSERT_TRUE(waitForChange(sheet, sheetBefore)) << "the form did not appear";
    const QRect firstField(sheet.x() + 10, sheet.y() + 65, 320, 26);
    sheetBefore = screen(sheet);
    click(firstField.center());
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Ada") });
    ASSERT_TRUE(waitForChange(sheet, sheetBefore));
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
    const QRect movedSheet = sheet.translated(moved.topLeft() - frame.topLeft());
    click(firstField.translated(moved.topLeft() - frame.topLeft()).center());
    sheetBefore = screen(movedSheet);
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+Escape") });
    EXPECT_TRUE(waitForChange(movedSheet, sheetBefore)) << "Ctrl+Esc did not go back";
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

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(20000));
}
