// The accessibility wrappers against a real accessibility bus: run inside a private session bus
// (dbus-run-session) on an X server of its own, this program launches the accessibility bus,
// starts a small window of ours with accessibility on (AccessibleTestWindow) and finds, reads,
// presses, moves and resizes its elements from outside its process.
#include "support/TestSupport.h"
#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/AccessibilityBus.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <memory>

using namespace plimsworth;
using namespace std::chrono_literals;

namespace {

// Starting covers launching a process and its joining the bus, so it gets twice the time that a
// change in a running window gets.
constexpr int startTimeoutMs = 20000;
constexpr int stateTimeoutMs = 10000;

const QString roleAttribute = QStringLiteral("AXRole");
const QString titleAttribute = QStringLiteral("AXTitle");
const QString valueAttribute = QStringLiteral("AXValue");

// A child process whose standard output is read line by line as it comes.
class Reporter {
public:
    void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessEnvironment(environment);
        // The child's error output goes straight to this program's own, so only its standard
        // output reaches `lines`.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
    }

    // Waits for a line starting with `prefix` and gives the rest of it; empty when none comes.
    QString waitForLine(const QString& prefix, int timeoutMs = stateTimeoutMs)
    {
        // A matching line is taken out of `lines` and the others stay, so reports can be awaited
        // in another order than they were printed. The prefix must be followed by a space:
        // "pressed 2" awaited as "pressed" gives "2", while a bare "pressed" does not match.
        QString found;
        testsupport::waitUntil(
            [&] {
                readLines();
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (lines[i].startsWith(prefix + QLatin1Char(' '))) {
                        found = lines.takeAt(i).mid(prefix.size() + 1);
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // Waits for exactly `line`, passing over the others.
    bool sawLine(const QString& line, int timeoutMs = stateTimeoutMs)
    {
        return testsupport::waitUntil(
            [&] {
                readLines();
                // Removes every copy of the line, so repeats already read cannot satisfy a later
                // wait for the same text. Lines that differ stay for other waits.
                return lines.removeAll(line) > 0;
            },
            timeoutMs);
    }

    void stop()
    {
        // Does nothing for a process that never started or has already ended, so a test may stop
        // its window itself before TearDown does so again. Otherwise the process gets five seconds
        // to end by request before it is killed.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    QProcess process;

private:
    void readLines()
    {
        // Takes only complete lines; a half-written one stays in the process's buffer until its
        // line break arrives. Trimming removes that line break.
        while (process.canReadLine()) {
            lines.append(QString::fromUtf8(process.readLine()).trimmed());
        }
    }

    QStringList lines;
};

// Reads "x y" as a point: "300 120" gives (300, 120). With fewer than two parts, as when
// waitForLine timed out and gave an empty string, the result is (-1, -1).
QPointF pointIn(const QString& coordinates)
{
    const QStringList parts = coordinates.split(QLatin1Char(' '));
    return parts.size() >= 2 ? QPointF(parts[0].toDouble(), parts[1].toDouble()) : QPointF(-1, -1);
}

// One bus launcher serves the whole suite, while each test gets a window process of its own, so
// press counts, field text and geometry start afresh every time.
class AccessibilityBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The accessibility bus of this private session, announced on it and on the X display.
        busLauncher = std::make_unique<Reporter>();
        busLauncher->start(QStringLiteral(AT_SPI_BUS_LAUNCHER), { QStringLiteral("--launch-immediately") },
            QProcessEnvironment::systemEnvironment());
        // The outcome is kept rather than asserted here, so that SetUp can fail each test with a
        // clear message before it starts a window.
        busFound = testsupport::waitUntil(
            [] { return reachableAccessibilityBus(AccessibilityBusPlaces::fromEnvironment(), 200ms).has_value(); },
            startTimeoutMs);
    }

    static void TearDownTestSuite()
    {
        busLauncher->stop();
        // Destroys the QProcess now, rather than with the other statics after main has returned.
        busLauncher.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(busFound) << "the accessibility bus did not come up";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Makes Qt switch its accessibility on without waiting for the desktop's own setting to
        // ask for it.
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Overrides any platform named in the inherited environment: the window has to be a real
        // X11 one to be moved and resized through the display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        window.start(QStringLiteral(ACCESSIBLE_TEST_WINDOW), {}, environment);
        // The window prints "ready" after its "button" and "field" lines, so once this wait
        // succeeds both are already in `lines` and the two waits below find them at once.
        ASSERT_FALSE(window.waitForLine(QStringLiteral("ready"), startTimeoutMs).isEmpty());
        windowPid = static_cast<pid_t>(window.process.processId());
        buttonCentre = pointIn(window.waitForLine(QStringLiteral("button")));
        fieldCentre = pointIn(window.waitForLine(QStringLiteral("field")));
        application = AXUIElement::application(windowPid);
        // The window's toolkit joins the bus on its own time.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return application.value<QString>(roleAttribute) == QStringLiteral("AXApplication"); },
            startTimeoutMs));
    }

    // Runs even when an assertion in SetUp failed, so a window that was started does not outlive
    // its test.
    void TearDown() override { window.stop(); }

    // Picks the window by its title from the application's list; empty when none carries it.
    std::optional<AXUIElement> testWindow() const
    {
        const QList<AXUIElement> windows = application.elements(QStringLiteral("AXWindows"));
        for (const AXUIElement& candidate : windows) {
            if (candidate.value<QString>(titleAttribute) == QStringLiteral("Accessibility Test Window")) {
                return candidate;
            }
        }
        return std::nullopt;
    }

    static inline std::unique_ptr<Reporter> busLauncher;
    static inline bool busFound = false;
    Reporter window;
    pid_t windowPid = 0;
    QPointF buttonCentre;
    QPointF fieldCentre;
    AXUIElement application;
};

} // namespace

TEST_F(AccessibilityBus, FindsReadsAndPressesAButtonOfAnotherProcess)
{
    EXPECT_EQ(application.pid(), windowPid);
    // The window itself reported this point in screen coordinates, so the search starts from the
    // whole system with no knowledge of the process.
    const std::optional<AXUIElement> button
        = AXUIElement::element(buttonCentre.x(), buttonCentre.y(), AXUIElement::systemWide());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->value<QString>(roleAttribute), QStringLiteral("AXButton"));
    EXPECT_EQ(button->value<QString>(titleAttribute), QStringLiteral("Press Me"));
    EXPECT_EQ(button->boolValue(QStringLiteral("AXEnabled")), true);
    EXPECT_EQ(button->pid(), windowPid);
    // The answer is an optional, so this demands a definite "no"; an empty one, as for an unknown
    // attribute, would not compare equal to false.
    EXPECT_EQ(button->isSettable(titleAttribute), false);
    // The same point seen from the application finds the same element.
    EXPECT_EQ(AXUIElement::element(buttonCentre.x(), buttonCentre.y(), application), button);
    // Its parents lead up to the window and the application.
    std::optional<AXUIElement> ancestor = button->parent();
    // Stops at the application, at an element without a parent, or after ten steps, so a chain
    // that never reaches the application fails the check below instead of looping forever.
    for (int level = 0; ancestor && *ancestor != application && level < 10; ++level) {
        ancestor = ancestor->parent();
    }
    EXPECT_EQ(ancestor, application);

    button->perform(QStringLiteral("AXPress"));
    EXPECT_EQ(window.waitForLine(QStringLiteral("pressed")), QStringLiteral("1"));
    // An action the button does not have does nothing.
    button->perform(QStringLiteral("AXNoSuchAction"));
    button->perform(QStringLiteral("AXPress"));
    EXPECT_EQ(window.waitForLine(QStringLiteral("pressed")), QStringLiteral("2"));
}

TEST_F(AccessibilityBus, ReadsAndWritesATextFieldsValue)
{
    const std::optional<AXUIElement> field
        = AXUIElement::element(fieldCentre.x(), fieldCentre.y(), AXUIElement::systemWide());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->value<QString>(roleAttribute), QStringLiteral("AXTextField"));
    // The field shows no such text: "Note" is the accessible name the window gave it.
    EXPECT_EQ(field->value<QString>(titleAttribute), QStringLiteral("Note"));
    // An empty field still has a value. An optional holding an empty string equals QString(), an
    // optional holding nothing does not.
    EXPECT_EQ(field->value<QString>(valueAttribute), QString());
    EXPECT_EQ(field->isSettable(valueAttribute), true);

    field->set(valueAttribute, QVariant(QStringLiteral("héllo wörld")));
    // The window's own report comes first, so the read below happens after the change has reached
    // the field.
    EXPECT_EQ(window.waitForLine(QStringLiteral("text")), QStringLiteral("héllo wörld"));
    EXPECT_EQ(field->value<QString>(valueAttribute), QStringLiteral("héllo wörld"));
}

TEST_F(AccessibilityBus, MovesAndResizesTheWindowThroughTheDisplay)
{
    const std::optional<AXUIElement> found = testWindow();
    ASSERT_TRUE(found);
    const AXUIElement& testWindow = *found;
    EXPECT_EQ(testWindow.value<QString>(roleAttribute), QStringLiteral("AXWindow"));
    EXPECT_EQ(testWindow.parent(), application);
    // The expected numbers are the geometry the test window gives itself before it is shown.
    EXPECT_EQ(testWindow.position(), QPointF(120, 90));
    EXPECT_EQ(testWindow.size(), QSizeF(360, 220));
    EXPECT_EQ(testWindow.isSettable(QStringLiteral("AXPosition")), true);
    EXPECT_EQ(testWindow.isSettable(QStringLiteral("AXSize")), true);

    testWindow.setPosition(QPointF(300, 250));
    // The display carries out the move in its own time, so the position is polled rather than read
    // once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return testWindow.position() == QPointF(300, 250); }, stateTimeoutMs));
    // The function changes the current size in place: 360 x 220 plus 100 x 60 gives the 460 x 280
    // awaited below.
    testWindow.modifySize([](std::optional<QSizeF>& size) { *size += QSizeF(100, 60); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return testWindow.size() == QSizeF(460, 280); }, stateTimeoutMs));
    EXPECT_EQ(testWindow.position(), QPointF(300, 250));
    // The window itself saw both.
    EXPECT_TRUE(window.sawLine(QStringLiteral("window 300 250 460 280")));
}

TEST_F(AccessibilityBus, ListsAreListsAndAnEndedProcessHasNoId)
{
    // The title is a string, not a list of elements, and asking for it as one gives an empty list.
    EXPECT_TRUE(application.elements(titleAttribute).isEmpty());
    EXPECT_TRUE(application.elements(QStringLiteral("AXNoSuchList")).isEmpty());
    EXPECT_FALSE(application.elements(QStringLiteral("AXChildren")).isEmpty());
    EXPECT_EQ(application.value<QString>(QStringLiteral("AXNoSuchAttribute")), std::nullopt);
    EXPECT_EQ(application.isSettable(QStringLiteral("AXNoSuchAttribute")), std::nullopt);
    const std::optional<AXUIElement> button
        = AXUIElement::element(buttonCentre.x(), buttonCentre.y(), AXUIElement::systemWide());
    ASSERT_TRUE(button);
    // Shows that the size can be read while the process lives, so its absence further down comes
    // from the process having ended.
    EXPECT_EQ(button->size().has_value(), true);

    window.stop();
    // The process has ended once stop returns, but the elements may learn of it later, hence the
    // wait until both give 0 as their process id.
    EXPECT_TRUE(testsupport::waitUntil([&] { return application.pid() == 0 && button->pid() == 0; }, stateTimeoutMs));
    EXPECT_EQ(button->value<QString>(titleAttribute), std::nullopt);
    EXPECT_EQ(button->size(), std::nullopt);
    // A process that is gone cannot be found again either.
    EXPECT_EQ(AXUIElement::application(windowPid).pid(), 0);
}
