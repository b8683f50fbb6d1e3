// The editor host without a page: statement queueing, the operations' statements, text
// escaping, the page's messages and the delayed step after a theme change.
#include "editors/web/AceEditorHost.h"

#include "FakeAceTransport.h"
#include "foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <JavaScriptCore/JavaScript.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace brindlet;
using testsupport::FakeAceTransport;

namespace {

const QJsonValue kNull;

// A UTF-16 literal as a QString, embedded NULs included.
template <std::size_t N> QString utf16(const char16_t (&text)[N])
{
    return QString::fromUtf16(text, static_cast<qsizetype>(N - 1));
}

// Evaluates `source` in a fresh JavaScript context and returns the resulting string.
QString evaluateString(const QString& source)
{
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    JSStringRef script = JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(source.utf16()), source.size());
    JSValueRef exception = nullptr;
    JSValueRef value = JSEvaluateScript(context, script, nullptr, nullptr, 1, &exception);
    JSStringRelease(script);
    QString result = QStringLiteral("<exception>");
    if (exception == nullptr && value != nullptr && JSValueIsString(context, value)) {
        JSStringRef text = JSValueToStringCopy(context, value, nullptr);
        result = QString(reinterpret_cast<const QChar*>(JSStringGetCharactersPtr(text)),
            static_cast<qsizetype>(JSStringGetLength(text)));
        JSStringRelease(text);
    }
    JSGlobalContextRelease(context);
    return result;
}

struct HostFixture : ::testing::Test {
    FakeAceTransport page;
    AceEditorHost host { page };
    plimsworth::ScopedVirtualScheduler scheduler;

    void ready() { host.handleMessage(QStringLiteral("aceEditorDidReady"), kNull); }
};

} // namespace

TEST(AceEditorHostLiteral, EveryTextSurvivesAsAJavaScriptString)
{
    const QString lone = QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDC00);
    const QString rows[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("line\r\nwindows\rold mac\nunix"),
        QStringLiteral("back\\slash \\n \\u0041 `tick` ${not.interpolated} $ {"),
        QStringLiteral("quotes \" ' and </script><!--"),
        utf16(u"separators \u2028 and \u2029, astral \U0001F600 \U0001D11E, nul \0 end"),
        utf16(u"tab\tvt\vff\fbell\a\u007F\u0085\uFEFF"),
        lone,
    };
    for (const QString& text : rows) {
        const QString literal = AceEditorHost::stringLiteral(text);
        EXPECT_FALSE(
            literal.contains(QChar(0x2028)) || literal.contains(QChar(0x2029)) || literal.contains(QLatin1Char('\r')));
        EXPECT_EQ(evaluateString(literal), text) << literal.toStdString();
        EXPECT_EQ(evaluateString(QStringLiteral("(function(){ return ") + literal + QStringLiteral("; })()")), text);
    }
}

TEST_F(HostFixture, StatementsWaitForTheReadyPageAndRunInOrder)
{
    host.evaluate(QStringLiteral("one();"));
    host.setWraps(false);
    host.evaluate(QStringLiteral("three();"));
    EXPECT_TRUE(page.scripts.isEmpty());
    EXPECT_FALSE(host.pageLoaded());
    ASSERT_EQ(host.pendingFunctions().size(), 3);

    ready();
    EXPECT_TRUE(host.pageLoaded());
    EXPECT_TRUE(host.pendingFunctions().isEmpty());
    EXPECT_EQ(page.scripts, (QStringList { "one();", "editor.setOption('wrap', false);", "three();" }));

    host.evaluate(QStringLiteral("four();"));
    EXPECT_EQ(page.scripts.last(), "four();") << "sent at once after ready";
    ready();
    EXPECT_EQ(page.scripts.size(), 4) << "a second ready flushes an empty queue";
}

TEST_F(HostFixture, OperationsSendTheirStatements)
{
    ready();
    host.setWraps(true);
    host.setShowsLineNumber(false);
    host.setReadOnly(true);
    host.setFontSize(-2);
    host.setIndentMethod(IndentMethod::space);
    host.setIndentMethod(IndentMethod::tab);
    host.setTabSize(8);
    host.setText(QStringLiteral("a"));
    host.insert(QStringLiteral("it's\nb"));
    EXPECT_EQ(page.scripts,
        (QStringList {
            "editor.setOption('wrap', true);",
            "editor.renderer.setShowGutter(false);",
            "editor.setReadOnly(true);",
            "editor.setFontSize(-2);",
            "editor.session.setOption('useSoftTabs', true);",
            "editor.session.setOption('useSoftTabs', false);",
            "editor.session.setOption('tabSize', 8);",
            AceEditorHost::setValueStatement(QStringLiteral("a")),
            "editor.session.insert(editor.getCursorPosition(), \"it's\\nb\");",
        }));
    EXPECT_EQ(host.currentContent(), "a") << "insert leaves the known text to the page's report";
}

TEST_F(HostFixture, TextKnownToThePageIsNotSentAgain)
{
    ready();
    host.setText(QString());
    EXPECT_TRUE(page.scripts.isEmpty()) << "the page starts empty";

    host.setText(QStringLiteral("hello"));
    host.setText(QStringLiteral("hello"));
    EXPECT_EQ(page.scripts.size(), 1);

    QStringList changes;
    host.events().onChangeText = [&](const QString& text) { changes.append(text); };
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("typed"));
    EXPECT_EQ(host.currentContent(), "typed");
    EXPECT_EQ(changes, QStringList { "typed" });
    host.setText(QStringLiteral("typed"));
    EXPECT_EQ(page.scripts.size(), 1) << "the page reported that text itself";

    host.handleMessage(QStringLiteral("aceEditorDidChanged"), 42);
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), kNull);
    EXPECT_EQ(host.currentContent(), "typed");
    EXPECT_EQ(changes.size(), 1) << "a body that is not a string is ignored";
}

TEST_F(HostFixture, CursorReportsAreOneBasedAndMalformedOnesIgnored)
{
    QList<Cursor> cursors;
    host.events().onChangeCursor = [&](const Cursor& cursor) { cursors.append(cursor); };
    const std::pair<QJsonValue, std::optional<Cursor>> rows[] = {
        { QStringLiteral(R"({"row":0,"column":0})"), Cursor { 1, 1 } },
        { QStringLiteral(R"({"row":41,"column":7,"extra":true})"), Cursor { 42, 8 } },
        { QStringLiteral(R"({"row":"1","column":0})"), std::nullopt },
        { QStringLiteral(R"({"row":1.5,"column":0})"), std::nullopt },
        { QStringLiteral(R"({"row":1})"), std::nullopt },
        { QStringLiteral(R"([0,0])"), std::nullopt },
        { QStringLiteral("not json"), std::nullopt },
        { QJsonObject { { "row", 0 }, { "column", 0 } }, std::nullopt },
        { kNull, std::nullopt },
    };
    for (const auto& [body, expected] : rows) {
        cursors.clear();
        host.handleMessage(QStringLiteral("aceEditorCursorDidChange"), body);
        scheduler->advance(AceEditorHost::reportInterval);
        if (expected) {
            ASSERT_EQ(cursors.size(), 1) << body.toString().toStdString();
            EXPECT_EQ(cursors.first(), *expected);
        } else {
            EXPECT_TRUE(cursors.isEmpty()) << body.toString().toStdString();
        }
    }
}

TEST_F(HostFixture, ReportsFasterThanTheHandlersTakeThemHandOnOnlyTheNewest)
{
    ready();
    QStringList texts;
    QList<Cursor> cursors;
    host.events().onChangeText = [&](const QString& text) { texts.append(text); };
    host.events().onChangeCursor = [&](const Cursor& cursor) { cursors.append(cursor); };
    const auto type = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const QString text = host.currentContent() + QLatin1Char('a');
            host.handleMessage(QStringLiteral("aceEditorDidChanged"), text);
            host.handleMessage(QStringLiteral("aceEditorCursorDidChange"),
                QStringLiteral(R"({"row":0,"column":%1})").arg(text.size()));
        }
    };

    // The first report goes on at once; a burst after it waits for the interval and arrives as
    // its newest text and caret.
    type(1);
    EXPECT_EQ(texts, QStringList { "a" });
    EXPECT_EQ(cursors, (QList<Cursor> { Cursor { 1, 2 } }));
    type(49);
    EXPECT_EQ(host.currentContent().size(), 50) << "what the page holds is known at once";
    EXPECT_EQ(texts.size(), 1);
    scheduler->advance(AceEditorHost::reportInterval);
    EXPECT_EQ(texts, (QStringList { "a", QString(50, QLatin1Char('a')) }));
    EXPECT_EQ(cursors, (QList<Cursor> { Cursor { 1, 2 }, Cursor { 1, 51 } }));
    scheduler->advance(AceEditorHost::reportInterval * 10);
    EXPECT_EQ(texts.size(), 2) << "nothing more to hand on";

    // A statement for the page first hands on what the page did before it.
    scheduler->advance(AceEditorHost::reportInterval);
    type(1);
    type(1);
    ASSERT_EQ(texts.size(), 3);
    page.scripts.clear();
    host.setText(QStringLiteral("formatted"));
    EXPECT_EQ(texts.last(), QString(52, QLatin1Char('a')));
    EXPECT_EQ(cursors.last(), (Cursor { 1, 53 }));
    EXPECT_EQ(page.scripts, QStringList { AceEditorHost::setValueStatement(QStringLiteral("formatted")) });
    EXPECT_FALSE(host.hasPendingReports());
    scheduler->advance(AceEditorHost::reportInterval);
    EXPECT_EQ(texts.size(), 4);

    // A host gone before its held-back reports are due leaves nothing behind.
    {
        FakeAceTransport otherPage;
        AceEditorHost other(otherPage);
        other.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("x"));
        other.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("xy"));
        EXPECT_TRUE(other.hasPendingReports());
    }
    scheduler->advance(AceEditorHost::reportInterval);
}

TEST_F(HostFixture, UnknownMessagesHaveNoEffect)
{
    int calls = 0;
    host.events().onChangeText = [&](const QString&) { ++calls; };
    host.events().onChangeCursor = [&](const Cursor&) { ++calls; };
    host.evaluate(QStringLiteral("queued();"));
    host.handleMessage(QStringLiteral("aceEditorDidReadyX"), kNull);
    host.handleMessage(QStringLiteral("somethingElse"), QStringLiteral("text"));
    EXPECT_FALSE(host.pageLoaded());
    EXPECT_EQ(host.pendingFunctions().size(), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host.currentContent(), "");
}

TEST_F(HostFixture, ThemeCallsOnLoadAfterItRanThenFocuses)
{
    int loads = 0;
    host.events().onLoad = [&] { ++loads; };
    host.setTheme(Theme::monokai);
    scheduler->advance(std::chrono::seconds(1));
    EXPECT_EQ(loads, 0) << "nothing before the statement ran";

    ready();
    EXPECT_EQ(page.scripts, QStringList { "editor.setTheme('ace/theme/monokai');" });
    scheduler->advance(std::chrono::milliseconds(99));
    EXPECT_EQ(loads, 0);
    // The handler in force when the delay ends is the one called.
    int laterLoads = 0;
    host.events().onLoad = [&] { ++laterLoads; };
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(laterLoads, 1);
    EXPECT_EQ(page.scripts.last(), "editor.focus()");

    page.nextResult = QVariantMap { { "ok", false }, { "error", "TypeError" } };
    host.setTheme(Theme::xcode);
    scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(laterLoads, 2) << "a failed theme statement still leads to onLoad";
    EXPECT_EQ(page.scripts.mid(1),
        (QStringList { "editor.focus()", "editor.setTheme('ace/theme/xcode');", "editor.focus()" }));
}

TEST(AceEditorHost, DelayedThemeStepOfADestroyedHostDoesNothing)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    FakeAceTransport page;
    int loads = 0;
    {
        AceEditorHost host(page);
        host.events().onLoad = [&] { ++loads; };
        host.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
        host.setTheme(Theme::github);
    }
    scheduler->advance(std::chrono::seconds(1));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(page.scripts.size(), 1);
}

TEST_F(HostFixture, CompletionsReceiveTheOutcome)
{
    ready();
    std::optional<ScriptResult> result;
    page.nextResult = QVariantMap { { "ok", true }, { "value", 42 } };
    host.evaluate(QStringLiteral("6 * 7"), [&](const ScriptResult& outcome) { result = outcome; });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->succeeded);
    EXPECT_EQ(result->value.toInt(), 42);

    page.nextResult = QVariantMap { { "ok", false }, { "error", "ReferenceError: x is not defined" } };
    host.evaluate(QStringLiteral("x"), [&](const ScriptResult& outcome) { result = outcome; });
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->error, "ReferenceError: x is not defined");

    page.nextResult = QVariant();
    host.evaluate(QStringLiteral("y"), [&](const ScriptResult& outcome) { result = outcome; });
    EXPECT_FALSE(result->succeeded) << "no answer from the page is a failure";
}

// Ace writes all line breaks of its text as one: it is told to use the text's most used one, not
// the first it comes across.
TEST(AceEditorHostStatements, TheTextsMostUsedLineBreakIsTheEditors)
{
    const QString lines = QStringLiteral("a\nb\r\nc\r\n");
    EXPECT_EQ(AceEditorHost::setValueStatement(lines),
        "editor.getSession().setNewLineMode('windows'); editor.getSession().setValue(\"a\\nb\\r\\nc\\r\\n\");");
    EXPECT_EQ(AceEditorHost::setValueStatement(QStringLiteral("a\r\nb\nc\n")),
        "editor.getSession().setNewLineMode('unix'); editor.getSession().setValue(\"a\\r\\nb\\nc\\n\");");
    EXPECT_EQ(AceEditorHost::setValueStatement(QStringLiteral("a\nb\rc\r")),
        "editor.getSession().setNewLineMode('auto'); editor.getSession().setValue(\"a\\nb\\rc\\r\"); "
        "editor.getSession().getDocument().$autoNewLine = '\\r';");
    // Without a break Ace chooses again by itself, whatever the text before used.
    EXPECT_EQ(AceEditorHost::setValueStatement(QStringLiteral("one")),
        "editor.getSession().setNewLineMode('auto'); editor.getSession().setValue(\"one\");");
}

namespace {

// The sync marker of a host that has sent no keys.
const QString kSync = QStringLiteral("syncAfterKeys(0, 0)");

bool isSync(const QString& script)
{
    return script.startsWith(QStringLiteral("syncAfterKeys("));
}

// A page that, like the real one, answers the sync marker on a later turn of the event loop,
// after `typedMeanwhile` (reports posted before the marker reached it).
struct AnsweringPage : FakeAceTransport {
    AceEditorHost* host = nullptr;
    QStringList typedMeanwhile;
    bool answers = true;

    AnsweringPage()
    {
        onScript = [this](const QString& script) {
            if (!isSync(script) || !answers) {
                return;
            }
            QTimer::singleShot(0, [this, typed = typedMeanwhile] {
                for (const QString& text : typed) {
                    host->handleMessage(QStringLiteral("aceEditorDidChanged"), text);
                }
                host->handleMessage(QStringLiteral("aceEditorDidSync"), QJsonValue());
            });
        };
    }
};

} // namespace

TEST_F(HostFixture, SyncHandsOnEveryReportPostedBeforeTheMarkerCameBack)
{
    ready();
    QStringList texts;
    host.events().onChangeText = [&](const QString& text) { texts.append(text); };
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("a"));
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("ab")); // held back
    int synced = 0;
    host.syncWithPage([&] { ++synced; });
    EXPECT_EQ(page.scripts.last(), kSync);
    EXPECT_EQ(texts, (QStringList { "a", "ab" })) << "what was held back goes before the marker is sent";
    EXPECT_EQ(synced, 0) << "the page may still have reports on the way";

    // A report that was on its way when the marker was sent, then the marker: handed on at once,
    // with no interval to wait for.
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("abc"));
    EXPECT_EQ(texts.size(), 2);
    host.handleMessage(QStringLiteral("aceEditorDidSync"), kNull);
    EXPECT_EQ(texts.last(), "abc");
    EXPECT_EQ(synced, 1);
    host.handleMessage(QStringLiteral("aceEditorDidSync"), kNull);
    EXPECT_EQ(synced, 1) << "a marker nobody waits for is ignored";

    // A page that cannot run the marker's statement answers at once; so does a host without a page.
    page.nextResult = QVariant();
    host.syncWithPage([&] { ++synced; });
    EXPECT_EQ(synced, 2);
    FakeAceTransport neverLoaded;
    AceEditorHost loading(neverLoaded);
    loading.syncWithPage([&] { ++synced; });
    EXPECT_EQ(synced, 3);
    EXPECT_TRUE(neverLoaded.scripts.isEmpty());
}

TEST(AceEditorHostSync, EveryOpenEditorIsBroughtUpToDateWithinTheBound)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    AnsweringPage first;
    AnsweringPage second;
    AceEditorHost firstHost(first);
    AceEditorHost secondHost(second);
    first.host = &firstHost;
    second.host = &secondHost;
    for (AceEditorHost* host : { &firstHost, &secondHost }) {
        host->handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
    }
    FakeAceTransport stillLoading;
    AceEditorHost loadingHost(stillLoading);
    QString firstText;
    QString secondText;
    firstHost.events().onChangeText = [&](const QString& text) { firstText = text; };
    secondHost.events().onChangeText = [&](const QString& text) { secondText = text; };

    // The last keys typed are still in the pages' channels when the application ends.
    first.typedMeanwhile = { "fn", "fn(" };
    second.typedMeanwhile = { "let x = 1" };
    EXPECT_TRUE(AceEditorHost::syncOpenEditors());
    EXPECT_EQ(firstText, "fn(");
    EXPECT_EQ(secondText, "let x = 1");
    EXPECT_EQ(scheduler->pendingCount(), 0u) << "the bound is cancelled once every page answered";

    // A page that never answers (a renderer that hangs) holds the end up no longer than the bound.
    {
        AnsweringPage hung;
        hung.answers = false;
        AceEditorHost hungHost(hung);
        hungHost.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
        first.typedMeanwhile = { "fn()" };
        QTimer::singleShot(0, [&] { scheduler->advance(std::chrono::seconds(1)); });
        EXPECT_FALSE(AceEditorHost::syncOpenEditors(std::chrono::seconds(1)));
        EXPECT_EQ(firstText, "fn()") << "the pages that answered are up to date";
        EXPECT_EQ(scheduler->pendingCount(), 0u);
    }

    // A host that goes away while the others are waited for ends its part of the wait.
    AnsweringPage silent;
    silent.answers = false;
    auto leaving = std::make_unique<AceEditorHost>(silent);
    leaving->handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
    QTimer::singleShot(0, [&] { leaving.reset(); });
    EXPECT_TRUE(AceEditorHost::syncOpenEditors());
}

// Keys travel to the page apart from statements: the marker names how many keys the page must
// have taken before it answers, and how many of them a wait gave up on (the page counts those as
// taken). Only keys sent to a ready page count; a new page after a renderer crash counts from none.
TEST(AceEditorHostSync, TheMarkerWaitsForEveryKeySentAndNotAgainForKeysAWaitGaveUpOn)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    AnsweringPage page;
    AceEditorHost host(page);
    page.host = &host;
    host.keySent(); // before the page is there to count it
    host.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
    const auto lastSync = [&] {
        const auto found = std::find_if(page.scripts.rbegin(), page.scripts.rend(), isSync);
        return found == page.scripts.rend() ? QString() : *found;
    };

    for (int key = 0; key < 3; ++key)
        host.keySent();
    EXPECT_TRUE(AceEditorHost::syncOpenEditors());
    EXPECT_EQ(lastSync(), "syncAfterKeys(3, 0)");

    // The page never takes the fourth key (its answer never comes): the wait ends at the bound,
    // and the next marker tells the page to count that key as taken.
    page.answers = false;
    host.keySent();
    QTimer::singleShot(0, [&] { scheduler->advance(std::chrono::seconds(2)); });
    EXPECT_FALSE(AceEditorHost::syncOpenEditors());
    EXPECT_EQ(lastSync(), "syncAfterKeys(4, 0)");
    host.keySent();
    host.syncWithPage({});
    EXPECT_EQ(lastSync(), "syncAfterKeys(5, 4)");

    host.pageWillReload();
    host.keySent(); // to the page loading again
    host.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
    host.syncWithPage({});
    EXPECT_EQ(lastSync(), "syncAfterKeys(0, 0)");
}

TEST_F(HostFixture, APageLoadingAgainIsSentItsTextAndWaitsForItsReadiness)
{
    ready();
    QStringList texts;
    host.events().onChangeText = [&](const QString& text) { texts.append(text); };
    host.setText(QStringLiteral("start"));
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("start1"));
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("start12")); // held back
    int synced = 0;
    host.syncWithPage([&] { ++synced; });

    host.pageWillReload();
    EXPECT_EQ(texts.last(), "start12") << "what the page reported before it died is handed on";
    EXPECT_EQ(synced, 1) << "nobody waits for a page that is gone";
    EXPECT_FALSE(host.pageLoaded());
    EXPECT_EQ(host.currentContent(), "");

    page.scripts.clear();
    host.setText(QStringLiteral("start12"));
    EXPECT_TRUE(page.scripts.isEmpty()) << "statements wait for the new page";
    ready();
    EXPECT_EQ(page.scripts, QStringList { AceEditorHost::setValueStatement(QStringLiteral("start12")) });
}

namespace {

// What a page's editor holds after running `scripts` in order: its text and its line-break mode
// ("mode|text"), from a stand-in editor in a real JavaScript engine ("<exception>" when a script
// threw).
QString editorAfter(const QStringList& scripts)
{
    const QString stand
        = QStringLiteral("var window = this; var mode = ''; var value = '';"
                         "var session = { setNewLineMode: function (m) { mode = m; },"
                         "  setValue: function (v) { value = v; }, getDocument: function () { return {}; } };"
                         "var editor = { getSession: function () { return session; } };"
                         "function before() {} function after() {} function textIsIn() {}");
    return evaluateString(stand + scripts.join(QLatin1Char('\n')) + QStringLiteral("\nmode + '|' + value"));
}

// Turns the event loop until the host has nothing waiting for the page (at most 10 s).
void sendAll(const AceEditorHost& host)
{
    QElapsedTimer clock;
    clock.start();
    while (!host.pendingFunctions().isEmpty() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// A text of a little over `parts` parts with Windows line breaks, characters the literal escapes,
// and an astral character across the place where a part would end.
QString longText(int parts, QChar filler)
{
    QString text(AceEditorHost::textPartLength * parts + 1000, filler);
    for (qsizetype at = 100; at + 2 < text.size(); at += 4096) {
        text[at] = u'\r';
        text[at + 1] = u'\n';
        text[at + 2] = u'"';
    }
    text[AceEditorHost::textPartLength - 1] = QChar(0xD83D);
    text[AceEditorHost::textPartLength] = QChar(0xDE00);
    text.replace(200, 9, QStringLiteral("</script>"));
    return text;
}

} // namespace

// A long text goes to the page in parts, one a turn of the event loop, so no turn escapes or
// hands over more than a part; what was sent after it waits its turn; the page ends up with the
// text exactly, in the line-break mode its text uses most.
TEST_F(HostFixture, ALongTextGoesToThePageInPartsOneATurnAndWhatFollowsWaitsForIt)
{
    ready();
    const QString text = longText(3, QLatin1Char('x'));
    host.setText(text);
    host.evaluate(QStringLiteral("after();"));
    EXPECT_EQ(page.scripts.size(), 1) << "one part in the turn that asked";
    EXPECT_TRUE(host.currentContent() == text);

    sendAll(host);
    ASSERT_FALSE(page.scripts.isEmpty());
    EXPECT_EQ(page.scripts.last(), "after();");
    for (const QString& script : std::as_const(page.scripts)) {
        EXPECT_LE(script.size(), 6 * AceEditorHost::textPartLength + 200);
    }
    EXPECT_GE(page.scripts.size(), 5) << "four parts, the statement that sets them, and the one after";
    EXPECT_TRUE(editorAfter(page.scripts) == QStringLiteral("windows|") + text);

    // Statements made before the page is ready wait with the text, in order.
    FakeAceTransport later;
    AceEditorHost loading(later);
    loading.evaluate(QStringLiteral("before();"));
    loading.setText(text);
    loading.evaluate(QStringLiteral("after();"));
    EXPECT_TRUE(later.scripts.isEmpty());
    loading.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
    EXPECT_EQ(later.scripts.size(), 2) << "the statement before, and the text's first part";
    sendAll(loading);
    EXPECT_EQ(later.scripts.first(), "before();");
    EXPECT_EQ(later.scripts.last(), "after();");
    EXPECT_TRUE(editorAfter(later.scripts) == QStringLiteral("windows|") + text);
}

// The view is told of every text that goes out to the page, not of one the page holds already;
// what it sends then (the statement keys typed meanwhile wait for) reaches the page after the
// whole text, a long one's last part included.
TEST_F(HostFixture, TheTransportIsToldOfEachTextSentAndWhatItSendsThenFollowsTheText)
{
    struct TellingTransport : FakeAceTransport {
        std::function<void()> onTextSent;
        void textSent() override { onTextSent(); }
    };
    TellingTransport view;
    AceEditorHost viewHost(view);
    int told = 0;
    view.onTextSent = [&] {
        ++told;
        viewHost.evaluate(QStringLiteral("textIsIn();"));
    };
    viewHost.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
    const struct {
        QString text;
        int told;
    } cases[] = {
        { QStringLiteral("hello"), 1 },
        { QStringLiteral("hello"), 0 },
        { longText(3, QLatin1Char('y')), 1 },
        { QStringLiteral("short again"), 1 },
    };
    for (const auto& entry : cases) {
        const int before = told;
        view.scripts.clear();
        viewHost.setText(entry.text);
        sendAll(viewHost);
        EXPECT_EQ(told - before, entry.told) << entry.text.left(20).toStdString();
        if (entry.told > 0) {
            ASSERT_FALSE(view.scripts.isEmpty());
            EXPECT_EQ(view.scripts.last(), "textIsIn();");
            EXPECT_TRUE(editorAfter(view.scripts).endsWith(entry.text)) << entry.text.left(20).toStdString();
        } else {
            EXPECT_TRUE(view.scripts.isEmpty());
        }
    }
}

// A newer text overtakes one still on its way: the page ends up with the newest, and the older
// one's remaining parts are never sent.
TEST_F(HostFixture, ANewerTextOvertakesALongOneStillOnItsWay)
{
    const QString first = longText(4, QLatin1Char('a'));
    const QString second = longText(2, QLatin1Char('b'));
    for (const QString& newer : { second, QStringLiteral("short\n") }) {
        SCOPED_TRACE(newer.size());
        FakeAceTransport transport;
        AceEditorHost editor(transport);
        editor.handleMessage(QStringLiteral("aceEditorDidReady"), kNull);
        editor.setText(first);
        QCoreApplication::processEvents();
        editor.setText(newer);
        editor.evaluate(QStringLiteral("after();"));
        sendAll(editor);
        const QString mode = newer == second ? QStringLiteral("windows|") : QStringLiteral("unix|");
        EXPECT_TRUE(editorAfter(transport.scripts) == mode + newer);
        const qsizetype firstParts = std::count_if(transport.scripts.begin(), transport.scripts.end(),
            [](const QString& script) { return script.contains(QStringLiteral("\"aaaa")); });
        EXPECT_LT(firstParts, 4);
        EXPECT_EQ(transport.scripts.last(), "after();");
        EXPECT_TRUE(editor.currentContent() == newer);
    }
}

// A page with a maximum length refuses a longer paste itself (its text stays) or reports an edit
// that made its text longer (the text kept is sent to it again); either way with the length only.
TEST_F(HostFixture, APageRefusingATooLongTextIsToldTheKeptTextOnlyWhenItChanged)
{
    QList<qsizetype> refused;
    host.events().onTextTooLong = [&](qsizetype length) { refused.append(length); };
    ready();
    host.setMaximumLength(10);
    EXPECT_EQ(page.scripts, QStringList { "limitTextLength(10);" });
    EXPECT_EQ(host.maximumLength(), 10);
    host.setText(QStringLiteral("kept"));
    page.scripts.clear();

    const auto tooLong = [&](const QJsonValue& length, bool changed) {
        host.handleMessage(QStringLiteral("aceEditorTextTooLong"),
            QJsonObject { { QStringLiteral("length"), length }, { QStringLiteral("changed"), changed } });
    };
    tooLong(11, false);
    host.setText(QStringLiteral("kept"));
    EXPECT_TRUE(page.scripts.isEmpty()) << "a refused paste left the page as it was";

    tooLong(12, true);
    host.setText(QStringLiteral("kept"));
    EXPECT_EQ(page.scripts, QStringList { AceEditorHost::setValueStatement(QStringLiteral("kept")) });
    host.setText(QStringLiteral("kept"));
    EXPECT_EQ(page.scripts.size(), 1) << "known to the page again";

    tooLong(QStringLiteral("13"), true);
    tooLong(1.5, true);
    host.handleMessage(QStringLiteral("aceEditorTextTooLong"), 14);
    EXPECT_EQ(refused, (QList<qsizetype> { 11, 12 })) << "malformed notes are ignored";
}

// The page reports a long text in parts, the last in the change report: the handlers get the
// whole text once; a report that breaks off leaves no part behind for the next.
TEST_F(HostFixture, ATextReportedInPartsReachesTheHandlersWhole)
{
    QStringList changes;
    host.events().onChangeText = [&](const QString& text) { changes.append(text); };
    ready();
    host.handleMessage(QStringLiteral("aceEditorTextPart"), QStringLiteral("one "));
    host.handleMessage(QStringLiteral("aceEditorTextPart"), QStringLiteral("two "));
    EXPECT_TRUE(changes.isEmpty());
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("three"));
    EXPECT_EQ(changes, QStringList { "one two three" });
    EXPECT_EQ(host.currentContent(), "one two three");

    host.handleMessage(QStringLiteral("aceEditorTextPart"), QStringLiteral("lost "));
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), 42);
    scheduler->advance(AceEditorHost::reportInterval);
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QStringLiteral("alone"));
    EXPECT_EQ(changes, (QStringList { "one two three", "alone" }));
}

// The refusal's handler may have the owner give the host new events (configuring its editor
// again, the handler among them): it runs to its end with what it holds.
TEST_F(HostFixture, ARefusalHandlerThatReplacesTheEventsRunsToItsEnd)
{
    static std::weak_ptr<int> held;
    static bool heldToTheEnd = false;
    auto token = std::make_shared<int>(0);
    held = token;
    host.events().onTextTooLong = [this, token = std::move(token)](qsizetype) {
        host.setEvents(Events {});
        heldToTheEnd = !held.expired();
    };
    ready();
    host.handleMessage(QStringLiteral("aceEditorTextTooLong"),
        QJsonObject { { QStringLiteral("length"), 11 }, { QStringLiteral("changed"), false } });
    EXPECT_TRUE(heldToTheEnd);
}
