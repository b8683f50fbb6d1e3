// The editor page in a real web view: readiness and the queued statements, text fidelity,
// cursor reports and theme changes.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/ForwardedKeys.h"
#include "editors/web/WebRendering.h"
#include "editors/web/WebSurface.h"

#include "foundation/Scheduler.h"
#include "support/TestSupport.h"
#include "ui-kit/Appearance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QVariant>

#include <memory>
#include <optional>

using namespace brindlet;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

constexpr int kPageTimeoutMs = 30000;

template <std::size_t N> QString utf16(const char16_t (&text)[N])
{
    return QString::fromUtf16(text, static_cast<qsizetype>(N - 1));
}

// Runs `script` in the page once it is ready and returns its value.
QVariant evaluateNow(AceEditorHost& host, const QString& script)
{
    // Shared with the callback: an answer after the wait gave up must not land on this stack.
    const auto result = std::make_shared<std::optional<ScriptResult>>();
    host.evaluate(script, [result](const ScriptResult& outcome) { *result = outcome; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return result->has_value(); }, kPageTimeoutMs)) << script.toStdString();
    if (!*result) {
        return {};
    }
    EXPECT_TRUE((*result)->succeeded) << (*result)->error.toStdString();
    return (*result)->value;
}

struct EditorFixture : ::testing::Test {
    plimsworth::ScopedVirtualScheduler scheduler;
    QWidget window;

    AceEditorView* makeEditor(const QString& text, const Option& option, const Events& events = {})
    {
        auto* editor = new AceEditorView(text, option, events, &window);
        editor->setColorScheme(ColorScheme::light);
        window.resize(700, 400);
        editor->resize(700, 400);
        window.show();
        return editor;
    }
    bool waitReady(AceEditorView* editor)
    {
        return testsupport::waitUntil([&] { return editor->host()->host().pageLoaded(); }, kPageTimeoutMs);
    }
    // Gives the editor the keyboard: the window active, the page's view focused, and the editor in
    // the page taking keys (not only once it gives itself the focus after loading).
    ::testing::AssertionResult focusInPage(AceEditorView* editor)
    {
        window.activateWindow();
        editor->setFocus();
        QWidget* webView = editor->host()->webView();
        if (!testsupport::waitUntil(
                [&] {
                    QWidget* focus = QApplication::focusWidget();
                    return focus != nullptr && focus != webView && webView->isAncestorOf(focus);
                },
                kPageTimeoutMs)) {
            return ::testing::AssertionFailure() << "the page's view never took the focus";
        }
        AceEditorHost& host = editor->host()->host();
        if (!testsupport::waitUntil(
                [&] { return evaluateNow(host, QStringLiteral("editor.focus(); editor.isFocused()")).toBool(); },
                kPageTimeoutMs)) {
            return ::testing::AssertionFailure() << "the editor in the page never took the focus";
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(EditorFixture, ReadyRunsTheQueuedConfiguration)
{
    Option option;
    option.language = Language::json;
    option.fontSize = 13;
    option.wraps = false;
    option.indentWidth = 2;
    option.indentMethod = IndentMethod::tab;
    AceEditorView* editor = makeEditor(QStringLiteral("{\"a\": 1}"), option);
    AceEditorHost& host = editor->host()->host();
    // The first editor of the process waits for its page; later ones may get a page loaded ahead.
    EXPECT_TRUE(host.pageLoaded() || !host.pendingFunctions().isEmpty()) << "statements wait for the page";
    ASSERT_TRUE(waitReady(editor));
    EXPECT_TRUE(host.pendingFunctions().isEmpty());

    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getValue()")).toString(), "{\"a\": 1}");
    // Modes load asynchronously.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return evaluateNow(host, QStringLiteral("editor.session.getMode().$id")).toString() == "ace/mode/json"; },
        kPageTimeoutMs));
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getFontSize()")).toInt(), 13);
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getOption('wrap')")).toString(), "off");
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.session.getTabSize()")).toInt(), 2);
    EXPECT_FALSE(evaluateNow(host, QStringLiteral("editor.session.getUseSoftTabs()")).toBool());
    EXPECT_TRUE(evaluateNow(host, QStringLiteral("editor.getSelection().isEmpty()")).toBool());
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getTheme()")).toString(), "ace/theme/github");

    // A mode the package ships under another name.
    option.language = Language::perl6;
    editor->setOption(option);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return evaluateNow(host, QStringLiteral("editor.session.getMode().$id")).toString() == "ace/mode/perl6";
        },
        kPageTimeoutMs));
}

TEST_F(EditorFixture, TextSurvivesTheRoundTripThroughThePage)
{
    const QString crlf = utf16(u"first line\r\n\tback\\slash \\n `tick` ${x} $ { \"q\" 'q' </script>\r\n"
                               u"separators \u2028 \u2029 astral \U0001F600\U0001D11E\r\nlast");
    const QString cr = QStringLiteral("old\rmac\rline\\ends`${}`");
    QStringList reported;
    Events events;
    AceEditorView* editor = makeEditor(QString(), Option(), events);
    QObject::connect(editor, &AceEditorView::contentChanged, [&](const QString& text) { reported.append(text); });
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();

    for (const QString& text : { crlf, cr }) {
        editor->setContent(text);
        EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getValue()")).toString(), text);
    }
    EXPECT_TRUE(reported.isEmpty()) << "text set by the host is not echoed back";

    // An edit in the page reports the whole text, insertions included.
    editor->setContent(crlf);
    host.insert(QStringLiteral("it's `${x}`\\"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reported.isEmpty(); }, kPageTimeoutMs));
    EXPECT_EQ(reported.last(), QStringLiteral("it's `${x}`\\") + crlf);
    EXPECT_EQ(editor->content(), reported.last());
    EXPECT_EQ(host.currentContent(), reported.last());
}

TEST_F(EditorFixture, AnEditKeepsTheTextsMostUsedLineBreak)
{
    QStringList reported;
    AceEditorView* editor = makeEditor(QString(), Option());
    QObject::connect(editor, &AceEditorView::contentChanged, [&](const QString& text) { reported.append(text); });
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();

    const struct {
        QString text;
        QString inserted; // at the start
        QString afterEdit;
    } cases[] = {
        { QStringLiteral("a\r\nb\r\nc"), QStringLiteral("+"), QStringLiteral("+a\r\nb\r\nc") },
        // A text without breaks after one with "\r\n": an inserted break stays as it was typed.
        { QStringLiteral("x"), QStringLiteral("+y\nz"), QStringLiteral("+y\nzx") },
        // The first break seen is not the one used most.
        { QStringLiteral("a\nb\r\nc\r\nd"), QStringLiteral("+"), QStringLiteral("+a\r\nb\r\nc\r\nd") },
        { QStringLiteral("a\nb\rc\rd"), QStringLiteral("+"), QStringLiteral("+a\rb\rc\rd") },
    };
    for (const auto& entry : cases) {
        editor->setContent(entry.text);
        reported.clear();
        host.evaluate(QStringLiteral("editor.navigateFileStart();"));
        host.insert(entry.inserted);
        // Reports closer together than the report interval wait for it, on the virtual clock.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                scheduler->advance(AceEditorHost::reportInterval);
                return !reported.isEmpty();
            },
            kPageTimeoutMs));
        EXPECT_EQ(reported.last(), entry.afterEdit) << entry.text.toStdString();
    }
}

TEST_F(EditorFixture, MovingTheCaretReportsOneBasedCursor)
{
    QList<Cursor> cursors;
    Events events;
    events.onChangeCursor = [&](const Cursor& cursor) { cursors.append(cursor); };
    AceEditorView* editor = makeEditor(QStringLiteral("one\ntwo\nthree three"), Option(), events);
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();
    evaluateNow(host, QStringLiteral("editor.gotoLine(3, 4, false)"));
    // Reports that come close together are handed on at the next interval (virtual time here).
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            scheduler->advance(AceEditorHost::reportInterval);
            return cursors.contains(Cursor { 3, 5 });
        },
        kPageTimeoutMs));
    EXPECT_EQ(cursors.last(), (Cursor { 3, 5 }));
}

// Keys reach the page apart from the host's statements, and can reach it after a statement sent
// later. Here every key is held on its way (as on a busy machine, on the virtual clock): a sync
// asked right after the typing comes back only once the page has taken the keys, and their text
// has reached the host by then.
TEST_F(EditorFixture, ASyncComesBackOnlyOnceThePageHasTakenEveryKeySentToIt)
{
    QString content;
    AceEditorView* editor = makeEditor(QStringLiteral("ab"), Option());
    QObject::connect(editor, &AceEditorView::contentChanged, [&](const QString& text) { content = text; });
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();
    evaluateNow(host, QStringLiteral("editor.navigateFileEnd()"));
    ASSERT_TRUE(focusInPage(editor));

    const std::chrono::milliseconds transit { 100 };
    ForwardedKeys::setTransitDelay(transit);
    const std::unique_ptr<const void, void (*)(const void*)> restore(
        nullptr, [](const void*) { ForwardedKeys::setTransitDelay(std::chrono::milliseconds(0)); });
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
    EXPECT_EQ(host.keysSent(), 3u);
    bool synced = false;
    host.syncWithPage([&] { synced = true; });

    // A message the page posts once it has run the sync statement and what that statement would
    // have posted at once: the sync's answer is not there before it.
    bool probed = false;
    QObject::connect(editor->host()->surface(), &WebSurface::messagePosted,
        [&](const QString& name) { probed = probed || name == QLatin1String("testProbe"); });
    host.evaluate(
        QStringLiteral("setTimeout(function () { window.webkit.messageHandlers.testProbe.postMessage(null); }, 0)"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return probed; }, kPageTimeoutMs));
    EXPECT_FALSE(synced) << "the page answered before it had the keys";

    scheduler->advance(transit);
    ASSERT_TRUE(testsupport::waitUntil([&] { return synced; }, kPageTimeoutMs));
    EXPECT_EQ(content, "abxyz");
}

// A new text comes to a page the user is typing into (a restored backup, a format): the page may
// have taken a click before it, and keys typed right after it are still on their way. The click's
// caret stays (within the new text), and the keys go in after the new text, at that caret.
TEST_F(EditorFixture, KeysTypedWhileANewTextIsOnItsWayGoInAfterItAtTheCaretThePageHad)
{
    struct Case {
        const char* shown;
        const char* caret; // the click the page took, as a statement
        const char* replaced;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        { "alpha textxyz", "editor.navigateFileEnd()", "alpha text", "rst", "alpha textrst" },
        { "one\ntwo", "editor.gotoLine(2, 1, false)", "one\ntwo\nthree", "X", "one\ntXwo\nthree" },
        { "first\nsecond\nthird", "editor.gotoLine(3, 2, false)", "only", "Z", "onlyZ" },
    };
    for (const Case& entry : cases) {
        QString content;
        AceEditorView* editor = makeEditor(QString::fromUtf8(entry.shown), Option());
        QObject::connect(editor, &AceEditorView::contentChanged, [&](const QString& text) { content = text; });
        ASSERT_TRUE(waitReady(editor));
        AceEditorHost& host = editor->host()->host();
        ASSERT_TRUE(focusInPage(editor));
        evaluateNow(host, QString::fromUtf8(entry.caret));

        editor->setContent(QString::fromUtf8(entry.replaced));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(entry.typed));
        bool synced = false;
        host.syncWithPage([&] { synced = true; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return synced; }, kPageTimeoutMs)) << entry.shown;
        EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getValue()")).toString(), QString::fromUtf8(entry.expected))
            << entry.shown;
        EXPECT_EQ(content, QString::fromUtf8(entry.expected)) << entry.shown;
        delete editor;
    }
}

// Keys typed into an editor the moment it is made, before its page has loaded (the first editor
// of the process has no page loaded ahead of need), are held for it and go in after its text, in
// order, an editing key included; a sync asked meanwhile waits for them.
TEST_F(EditorFixture, KeysTypedBeforeThePageIsReadyGoInAfterItsTextInOrder)
{
    QString content;
    window.resize(700, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // One editor takes any page loaded ahead of need; the next, made in the same turn, loads its own.
    delete makeEditor(QString(), Option());
    AceEditorView* editor = makeEditor(QStringLiteral("ab"), Option());
    editor->show();
    QObject::connect(editor, &AceEditorView::contentChanged, [&](const QString& text) { content = text; });
    AceEditorHost& host = editor->host()->host();
    ASSERT_FALSE(host.pageLoaded()) << "the page was ready already: nothing to hold";
    editor->setFocus();
    QWidget* webView = editor->host()->webView();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == webView || webView->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(focus, QStringLiteral("xyz"));
    EXPECT_TRUE(host.keysWaitingForPage());
    bool synced = false;
    host.syncWithPage([&] { synced = true; });
    EXPECT_FALSE(synced) << "answered while the keys waited";

    ASSERT_TRUE(testsupport::waitUntil([&] { return synced; }, kPageTimeoutMs));
    EXPECT_EQ(content, "abxyz");
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getValue()")).toString(), "abxyz");
}

// An editor closed while its page owes it an answer: a new text sent, and a key typed after it
// held until the page has the text. The page answers as it goes, after the view's members are
// gone; the answer reaches no one.
TEST_F(EditorFixture, AnEditorClosedWhileItsPageOwesItAnAnswerIsNotCalledBack)
{
    AceEditorView* editor = makeEditor(QStringLiteral("first"), Option());
    ASSERT_TRUE(waitReady(editor));
    ASSERT_TRUE(focusInPage(editor));
    AceEditorHost& host = editor->host()->host();
    editor->setContent(QStringLiteral("second"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    ASSERT_TRUE(host.keysWaitingForPage()) << "the key went to the page at once: nothing was owed";

    delete editor;
    testsupport::drainMainQueue(20);
}

// A view made shorter (a notice above it) keeps a caret that was in view in view from its first
// frame on; a caret the user had scrolled away from is not brought back.
TEST_F(EditorFixture, AShorterViewKeepsACaretInViewInView)
{
    QString text;
    for (int line = 1; line <= 200; ++line) {
        text += QStringLiteral("line %1\n").arg(line);
    }
    Option option;
    option.wraps = false;
    AceEditorView* editor = makeEditor(text, option);
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();
    const QString inView = QStringLiteral(
        "function caretInView() { var r = editor.renderer; var top = r.$cursorLayer.getPixelPosition(null, "
        "false).top; return top >= r.scrollTop && top + r.lineHeight <= r.scrollTop + r.$size.scrollerHeight; } ");
    const struct {
        const char* name;
        QString place; // where the caret goes before the view shrinks
        bool inViewAfter;
    } cases[] = {
        { "on the last row in view",
            QStringLiteral("var r = editor.renderer; editor.gotoLine(Math.floor((r.scrollTop + r.$size.scrollerHeight) "
                           "/ r.lineHeight), 0, false);"),
            true },
        { "scrolled away from", QStringLiteral("editor.gotoLine(1, 0, false); editor.session.setScrollTop(1000);"),
            false },
    };
    for (const auto& row : cases) {
        editor->resize(700, 400);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return evaluateNow(host, QStringLiteral("editor.renderer.$size.height")).toInt() == 400; },
            kPageTimeoutMs))
            << row.name;
        evaluateNow(host, row.place + QStringLiteral(" editor.renderer.updateFull(true); true"));
        const int scrollTop = evaluateNow(host, QStringLiteral("editor.renderer.scrollTop")).toInt();
        evaluateNow(host,
            inView
                + QStringLiteral("window.caretFrames = []; window.recordFrame = function () { "
                                 "window.caretFrames.push(caretInView()); }; editor.renderer.on('afterRender', "
                                 "window.recordFrame); true"));
        editor->resize(700, 300);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return evaluateNow(host, QStringLiteral("editor.renderer.$size.height")).toInt() == 300; },
            kPageTimeoutMs))
            << row.name;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return evaluateNow(host, QStringLiteral("window.caretFrames.length")).toInt() > 0; }, kPageTimeoutMs))
            << row.name;
        const QString frames = evaluateNow(host, QStringLiteral("JSON.stringify(window.caretFrames)")).toString();
        if (row.inViewAfter) {
            EXPECT_FALSE(frames.contains(QStringLiteral("false"))) << row.name << " " << frames.toStdString();
        } else {
            EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.renderer.scrollTop")).toInt(), scrollTop) << row.name;
        }
        EXPECT_EQ(evaluateNow(host, inView + QStringLiteral("caretInView()")).toBool(), row.inViewAfter) << row.name;
        evaluateNow(host, QStringLiteral("editor.renderer.off('afterRender', window.recordFrame); true"));
    }
}

TEST_F(EditorFixture, SwitchingToDarkAppliesTheDarkThemeThenOnLoad)
{
    int loads = 0;
    Events events;
    events.onLoad = [&] { ++loads; };
    Option option;
    option.darkTheme = Theme::monokai;
    AceEditorView* editor = makeEditor(QStringLiteral("let x = 1"), option, events);
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();
    // The first theme ran after ready (a statement sent after it has come back): onLoad 0.1 s
    // later (virtual time).
    evaluateNow(host, QStringLiteral("1"));
    scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(loads, 1);

    editor->setColorScheme(ColorScheme::dark);
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getTheme()")).toString(), "ace/theme/monokai");
    scheduler->advance(std::chrono::milliseconds(99));
    EXPECT_EQ(loads, 1);
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return evaluateNow(host, QStringLiteral("document.activeElement === editor.textInput.getElement()"))
                .toBool();
        },
        kPageTimeoutMs))
        << "the editor takes the focus after a theme change";
}

TEST_F(EditorFixture, FollowsTheApplicationAppearanceUnlessForced)
{
    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::light);
    Option option;
    option.darkTheme = Theme::dracula;
    option.lightTheme = Theme::xcode;
    AceEditorView* editor = makeEditor(QStringLiteral("x"), option);
    editor->setColorScheme(std::nullopt);
    ASSERT_TRUE(waitReady(editor));
    AceEditorHost& host = editor->host()->host();
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getTheme()")).toString(), "ace/theme/xcode");

    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::dark);
    EXPECT_EQ(editor->colorScheme(), ColorScheme::dark);
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getTheme()")).toString(), "ace/theme/dracula");

    editor->setColorScheme(ColorScheme::light);
    plimsworth::Appearance::shared().setForced(std::nullopt);
    EXPECT_EQ(evaluateNow(host, QStringLiteral("editor.getTheme()")).toString(), "ace/theme/xcode");
}

TEST(AceWebViewPage, NextEditorGetsAPageLoadedAheadOfNeed)
{
    AceWebView first;
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.host().pageLoaded(); }, kPageTimeoutMs));
    // Once the page made for the next editor has loaded, the next editor is ready at once.
    ASSERT_TRUE(testsupport::waitUntil(&AceWebView::isNextPageReady, kPageTimeoutMs));
    AceWebView next;
    EXPECT_TRUE(next.host().pageLoaded());
    EXPECT_FALSE(AceWebView::isNextPageReady()) << "the next editor took the page";
}

TEST(AceWebViewPage, NavigationAwayIsRefused)
{
    AceWebView view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.host().pageLoaded(); }, kPageTimeoutMs));
    AceEditorHost& host = view.host();
    const QString before = evaluateNow(host, QStringLiteral("location.href")).toString();
    host.evaluate(QStringLiteral("location.href = 'file:///etc/hostname';"));
    host.evaluate(QStringLiteral("window.open('file:///etc/hostname');"));
    testsupport::drainMainQueue(20);
    EXPECT_EQ(evaluateNow(host, QStringLiteral("location.href")).toString(), before);
    EXPECT_EQ(evaluateNow(host, QStringLiteral("typeof editor")).toString(), "object");
}

TEST(WebRendering, WithoutAHardwareDriverPagesAreDrawnInSoftware)
{
    for (const auto& [renderer, software] : std::initializer_list<std::pair<const char*, bool>> {
             { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
             { "softpipe", true },
             { "Software Rasterizer", true },
             { "", true },
             { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
             { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false },
             { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false },
         }) {
        EXPECT_EQ(WebRendering::isSoftwareRenderer(QString::fromLatin1(renderer)), software) << renderer;
    }

    // This display (Xvfb) has no hardware driver: web views draw without OpenGL.
    if (!WebRendering::isSoftwareRenderer(WebRendering::openGLRenderer())) {
        GTEST_SKIP() << "this display has a hardware OpenGL driver";
    }
    QWidget window;
    auto* editor = new AceEditorView(QStringLiteral("x"), Option(), Events(), &window);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->host()->host().pageLoaded(); }, kPageTimeoutMs));
    auto* scene = editor->host()->webView()->findChild<QQuickWidget*>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return scene->quickWindow()->rendererInterface() != nullptr; }, kPageTimeoutMs));
    EXPECT_EQ(scene->quickWindow()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    EXPECT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"));
}
