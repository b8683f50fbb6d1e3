// Turning editor settings into page statements: everything once when an editor is made, then
// only what changed.
#include "editors/web/AceStatementPlanner.h"
#include "editors/web/AceEditorHost.h"

#include "FakeAceTransport.h"
#include "foundation/Scheduler.h"

#include <gtest/gtest.h>

using namespace brindlet;
using testsupport::FakeAceTransport;

namespace {

// Compared character for character with the queued statement, so spaces and line breaks count as
// much as the script itself. The listener posts the cursor as a JSON string, which is why the
// cursor test below hands over a string and not an object.
const QString kCursorListener = QStringLiteral(
    "editor.session.selection.on('changeCursor', function(e) {\n    if (e.type === \"changeCursor\") {\n"
    "        const data = editor.selection.getCursor();\n"
    "        const handler = window.webkit.messageHandlers.aceEditorCursorDidChange;\n\n"
    "        handler.postMessage(JSON.stringify(data));\n    }\n});");

QStringList pendingStatements(const AceEditorHost& host)
{
    QStringList result;
    for (const JavascriptFunction& function : host.pendingFunctions()) {
        result.append(function.functionString);
    }
    return result;
}

// Member order matters: page must exist before host is built on it, and the virtual scheduler
// comes first so that it is in place before either and is destroyed last. Tests change inputs and
// then call update(), just as a caller would pass new settings.
struct PlannerFixture : ::testing::Test {
    plimsworth::ScopedVirtualScheduler scheduler;
    FakeAceTransport page;
    AceEditorHost host { page };
    AceEditorInputs inputs;
    QStringList written;

    // The write-back only records the text in written. It does not touch inputs.content, so a test
    // that wants to act like a bound caller must copy the text over itself before the next update.
    void update()
    {
        AceStatementPlanner::update(host, inputs, [this](const QString& text) { written.append(text); });
    }
    // Makes the editor, runs the first update, lets the page become ready and forgets what ran.
    void makeReady()
    {
        // The first update runs while statements are still queued, so its handlers are in place
        // before ready arrives. Delayed work after ready has not run yet; a test that needs it
        // must advance the scheduler.
        AceStatementPlanner::make(host, nullptr, inputs);
        update();
        host.handleMessage(QStringLiteral("aceEditorDidReady"), QJsonValue());
        page.scripts.clear();
    }
};

} // namespace

TEST_F(PlannerFixture, MakingQueuesTheWholeConfigurationInOrder)
{
    int views = 0;
    inputs.events.onView = [&](AceWebView* view) {
        ++views;
        EXPECT_EQ(view, nullptr);
    };
    // Dark is set so that the last expected statement proves the dark theme is picked: one_dark,
    // not the light theme.
    inputs.colorScheme = ColorScheme::dark;
    AceStatementPlanner::make(host, nullptr, inputs);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(host.option(), inputs.option);
    EXPECT_EQ(host.colorScheme(), ColorScheme::dark);
    EXPECT_EQ(pendingStatements(host),
        (QStringList {
            "editor.setOption('indentedSoftWrap', false);",
            kCursorListener,
            "editor.commands.bindKey('Cmd-,', null);",
            "editor.clearSelection();",
            "editor.setReadOnly(false);",
            "editor.getSession().setMode('ace/mode/swift');",
            "editor.setFontSize(16);",
            "editor.setOption('wrap', true);",
            "editor.renderer.setShowGutter(true);",
            "editor.session.setOption('useSoftTabs', true);",
            "editor.session.setOption('tabSize', 4);",
            "editor.setTheme('ace/theme/one_dark');",
        }))
        << "an empty text queues no setValue but still clears the selection";
    // Pins the length of the constant, so an accidental change to its whitespace shows up here
    // even if the planner's text were changed the same way.
    EXPECT_EQ(kCursorListener.size(), 287);
}

TEST_F(PlannerFixture, MakingWithTextSendsItBeforeClearingTheSelection)
{
    inputs.content = QStringLiteral("let a = `x`");
    inputs.option.language = Language::json;
    inputs.option.isReadOnly = true;
    inputs.option.indentMethod = IndentMethod::tab;
    inputs.option.lightTheme = Theme::xcode;
    AceStatementPlanner::make(host, nullptr, inputs);
    const QStringList statements = pendingStatements(host);
    // One more than the 12 statements for empty text. The setValue lands at index 3, so everything
    // after it moves up by one: clearSelection from 3 to 4 and the theme from 11 to 12.
    ASSERT_EQ(statements.size(), 13);
    EXPECT_EQ(statements[3], AceEditorHost::setValueStatement(QStringLiteral("let a = `x`")));
    EXPECT_EQ(statements[4], "editor.clearSelection();");
    EXPECT_EQ(statements[5], "editor.setReadOnly(true);");
    EXPECT_EQ(statements[6], "editor.getSession().setMode('ace/mode/json');");
    EXPECT_EQ(statements[10], "editor.session.setOption('useSoftTabs', false);");
    EXPECT_EQ(statements[12], "editor.setTheme('ace/theme/xcode');");
    EXPECT_EQ(host.currentContent(), inputs.content);

    // The first updates queue behind the creation statements; ready runs them all in order.
    update();
    // The update before this repeats the creation inputs and adds nothing. This one adds a single
    // setValue, so 14 scripts run: the 13 from creation, then the new text.
    inputs.content = QStringLiteral("changed");
    update();
    host.handleMessage(QStringLiteral("aceEditorDidReady"), QJsonValue());
    EXPECT_EQ(page.scripts.mid(0, 13), statements);
    EXPECT_EQ(page.scripts.mid(13), QStringList { AceEditorHost::setValueStatement(QStringLiteral("changed")) });
}

TEST_F(PlannerFixture, UpdatingSendsOnlyWhatChanged)
{
    // Each row changes a fresh default option and lists the exact statements expected. An empty
    // list means the change sends nothing to the page.
    const struct {
        const char* name;
        std::function<void(Option&)> change;
        QStringList statements;
    } rows[] = {
        { "nothing", [](Option&) {}, {} },
        { "font size", [](Option& o) { o.fontSize = 13; }, { "editor.setFontSize(13);" } },
        { "language", [](Option& o) { o.language = Language::c_cpp; },
            { "editor.getSession().setMode('ace/mode/c_cpp');" } },
        { "wraps", [](Option& o) { o.wraps = false; }, { "editor.setOption('wrap', false);" } },
        { "indent method", [](Option& o) { o.indentMethod = IndentMethod::tab; },
            { "editor.session.setOption('useSoftTabs', false);" } },
        { "indent width", [](Option& o) { o.indentWidth = 2; }, { "editor.session.setOption('tabSize', 2);" } },
        { "line numbers", [](Option& o) { o.showsLineNumber = false; }, { "editor.renderer.setShowGutter(false);" } },
        { "read only", [](Option& o) { o.isReadOnly = true; }, { "editor.setReadOnly(true);" } },
        { "light theme shown", [](Option& o) { o.lightTheme = Theme::chrome; },
            { "editor.setTheme('ace/theme/chrome');" } },
        { "dark theme hidden", [](Option& o) { o.darkTheme = Theme::dracula; }, {} },
        { "id", [](Option& o) { o.id = QStringLiteral("other"); }, {} },
        { "key binding", [](Option& o) { o.keyBinding = KeyBinding::vim; }, {} },
        { "several in update order",
            [](Option& o) {
                // Assigned in a different order from the expected statements, which shows that the
                // planner's own order decides: font size, language, then gutter.
                o.showsLineNumber = false;
                o.language = Language::python;
                o.fontSize = 20;
            },
            { "editor.setFontSize(20);", "editor.getSession().setMode('ace/mode/python');",
                "editor.renderer.setShowGutter(false);" } },
    };
    for (const auto& row : rows) {
        // A host for each row keeps one row's change from becoming the next row's starting point.
        FakeAceTransport rowPage;
        AceEditorHost rowHost(rowPage);
        AceEditorInputs rowInputs;
        // Light is set explicitly because the two theme rows depend on it: the light theme is on
        // show and sends a statement, while the dark one is hidden and sends none.
        rowInputs.colorScheme = ColorScheme::light;
        AceStatementPlanner::make(rowHost, nullptr, rowInputs);
        // Here ready comes before the first update, the reverse of makeReady(). Clearing
        // afterwards leaves only what the row's own change causes.
        rowHost.handleMessage(QStringLiteral("aceEditorDidReady"), QJsonValue());
        AceStatementPlanner::update(rowHost, rowInputs, [](const QString&) {});
        rowPage.scripts.clear();

        row.change(rowInputs.option);
        AceStatementPlanner::update(rowHost, rowInputs, [](const QString&) {});
        EXPECT_EQ(rowPage.scripts, row.statements) << row.name;
        // The scripts were not cleared, so an equal list means that nothing was appended.
        AceStatementPlanner::update(rowHost, rowInputs, [](const QString&) {});
        EXPECT_EQ(rowPage.scripts, row.statements) << row.name << ": the same inputs again send nothing";
    }
}

TEST_F(PlannerFixture, HiddenThemeChangeAppliesOnTheNextSchemeSwitch)
{
    int loads = 0;
    inputs.events.onLoad = [&] { ++loads; };
    makeReady();
    scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(loads, 1) << "onLoad follows the first theme, right after ready";
    page.scripts.clear();

    // The scheme is still light, so this theme is not on show.
    inputs.option.darkTheme = Theme::monokai;
    update();
    EXPECT_TRUE(page.scripts.isEmpty());
    EXPECT_EQ(host.option().darkTheme, Theme::monokai) << "stored for later";

    // The option is the same as in the previous update; the scheme alone triggers the statement,
    // which uses the theme stored earlier.
    inputs.colorScheme = ColorScheme::dark;
    update();
    EXPECT_EQ(page.scripts, QStringList { "editor.setTheme('ace/theme/monokai');" });
    EXPECT_EQ(host.colorScheme(), ColorScheme::dark);
    scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(page.scripts.last(), "editor.focus()");

    inputs.colorScheme = ColorScheme::light;
    update();
    // Only the last script is checked, since the monokai and focus statements are still in the
    // list.
    EXPECT_EQ(page.scripts.last(), "editor.setTheme('ace/theme/github');");
}

TEST_F(PlannerFixture, PageEditsReachTheContentAndAreNotSentBack)
{
    QStringList callerTexts;
    inputs.content = QStringLiteral("start");
    inputs.events.onChangeText = [&](const QString& text) { callerTexts.append(text); };
    makeReady();

    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("start typed"));
    EXPECT_EQ(written, QStringList { "start typed" });
    EXPECT_TRUE(callerTexts.isEmpty()) << "the caller's text handler is superseded from the first update";

    // Plays the part of the bound caller, which hands the reported text back with its next update.
    inputs.content = written.last();
    update();
    EXPECT_TRUE(page.scripts.isEmpty()) << "the bound text equals what the page reported";

    inputs.content = QStringLiteral("formatted");
    update();
    // The repeated update must not send the text again, so the list below holds one setValue, not
    // two.
    update();
    EXPECT_EQ(page.scripts, QStringList { AceEditorHost::setValueStatement(QStringLiteral("formatted")) });
    EXPECT_FALSE(page.scripts.contains("editor.clearSelection();"));
}

TEST_F(PlannerFixture, OtherHandlersAreTheCallersLatest)
{
    makeReady();
    QList<Cursor> cursors;
    // Set after the editor is ready, so it takes effect only through the next update.
    inputs.events.onChangeCursor = [&](const Cursor& cursor) { cursors.append(cursor); };
    update();
    host.handleMessage(QStringLiteral("aceEditorCursorDidChange"), QStringLiteral(R"({"row":2,"column":5})"));
    // The page counts rows and columns from zero and Cursor from one, so row 2, column 5 arrives
    // as 3, 6.
    EXPECT_EQ(cursors, QList<Cursor> { (Cursor { 3, 6 }) });
}
