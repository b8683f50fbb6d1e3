// The code editor wrapper in a real web view: hidden behind a progress indicator until the page
// has loaded, the language binding overriding the option's language, and back with its text
// after the renderer process died.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "editors/web/WebSurface.h"

#include "foundation/Scheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QProgressBar>

#include <algorithm>
#include <csignal>

using namespace brindlet;
using plimsworth::Binding;

namespace {

constexpr int kPageTimeoutMs = 30000;

TEST(EditorView, LanguageBindingOverridesTheOptionWhenItNamesAMode)
{
    Option option;
    option.language = Language::text;
    EXPECT_EQ(EditorView::effectiveOption(option, QStringLiteral("swift")).language, Language::swift);
    EXPECT_EQ(EditorView::effectiveOption(option, QStringLiteral("Swift")).language, Language::text);
    EXPECT_EQ(EditorView::effectiveOption(option, QStringLiteral("no such mode")).language, Language::text);
    EXPECT_EQ(EditorView::effectiveOption(option, std::nullopt).language, Language::text);
    // Nothing else changes.
    option.fontSize = 21;
    EXPECT_EQ(EditorView::effectiveOption(option, QStringLiteral("json")).fontSize, 21);
}

TEST(EditorView, StaysHiddenUntilThePageHasLoadedThenShowsTheEditor)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QWidget window;
    QString text = QStringLiteral("let a = 1");
    std::optional<QString> language = QStringLiteral("swift");
    Option option;
    option.language = Language::text;
    bool callerOnLoad = false;
    Events events;
    events.onLoad = [&] { callerOnLoad = true; };
    auto* editor = new EditorView(
        Binding<QString>::to(text), Binding<std::optional<QString>>::to(language), option, events, &window);
    window.resize(600, 400);
    editor->resize(600, 400);
    window.show();

    EXPECT_FALSE(editor->isLoaded());
    EXPECT_TRUE(editor->cover()->isVisible());
    EXPECT_TRUE(editor->cover()->isAncestorOf(window.childAt(editor->geometry().center())));
    EXPECT_TRUE(editor->progressIndicator()->isVisible());
    EXPECT_EQ(editor->editor()->option().language, Language::swift);

    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->editor()->host()->host().pageLoaded(); }, kPageTimeoutMs));
    // The page reports its load 0.1 s after it applied its theme.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            scheduler->advance(std::chrono::milliseconds(100));
            return editor->isLoaded();
        },
        kPageTimeoutMs));
    EXPECT_FALSE(editor->progressIndicator()->isVisible());
    EXPECT_FALSE(callerOnLoad);
    // While the veil fades out, a click on the editor lands in the editor's web view.
    ASSERT_TRUE(editor->cover()->isVisible());
    const QWidget* clicked = window.childAt(editor->geometry().center());
    ASSERT_NE(clicked, nullptr);
    EXPECT_TRUE(editor->editor()->host()->webView()->isAncestorOf(clicked)) << clicked->metaObject()->className();
    // The veil fades out over 0.2 s and is gone for good.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !editor->cover()->isVisible(); }, 5000));
}

// The page's text as the page itself holds it (empty while no page answers).
QString pageText(EditorView* editor)
{
    std::optional<QString> text;
    editor->editor()->host()->host().evaluate(QStringLiteral("editor.getValue()"),
        [&](const ScriptResult& result) { text = result.succeeded ? result.value.toString() : QString(); });
    testsupport::waitUntil([&] { return text.has_value(); }, kPageTimeoutMs);
    return text.value_or(QString());
}

TEST(EditorView, EveryEditorComesBackWithItsTextWhenTheSharedRendererDies)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QWidget window;
    QString firstText = QStringLiteral("first");
    QString secondText = QStringLiteral("second\nline");
    std::optional<QString> language;
    auto* first = new EditorView(
        Binding<QString>::to(firstText), Binding<std::optional<QString>>::to(language), Option(), {}, &window);
    auto* second = new EditorView(
        Binding<QString>::to(secondText), Binding<std::optional<QString>>::to(language), Option(), {}, &window);
    first->setGeometry(0, 0, 400, 300);
    second->setGeometry(400, 0, 400, 300);
    window.resize(800, 300);
    window.show();
    const auto loaded = [](EditorView* editor) { return editor->editor()->host()->host().pageLoaded(); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return loaded(first) && loaded(second); }, kPageTimeoutMs));
    int reloads = 0;
    for (EditorView* editor : { first, second }) {
        QObject::connect(editor->editor()->host(), &AceWebView::pageReloading, [&] { ++reloads; });
    }

    // Two edits in the first editor: the first report goes on at once, the second is held back
    // (no time passes), as when the renderer dies in the middle of fast typing.
    AceEditorHost& host = first->editor()->host()->host();
    for (const char* key : { "!", "?" }) {
        const QString before = host.currentContent();
        host.evaluate(QStringLiteral("editor.navigateFileEnd(); editor.insert('%1');").arg(QLatin1String(key)));
        ASSERT_TRUE(testsupport::waitUntil([&] { return host.currentContent() != before; }, kPageTimeoutMs));
    }
    EXPECT_EQ(firstText, "first!");
    EXPECT_TRUE(host.hasPendingReports());

    const qint64 renderer = first->editor()->host()->surface()->rendererProcessId();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);

    // The report held back reaches the model; both pages load again and show the model's text.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reloads == 2; }, kPageTimeoutMs))
        << "the pages never noticed the renderer's end";
    EXPECT_EQ(firstText, "first!?");
    ASSERT_TRUE(testsupport::waitUntil([&] { return loaded(first) && loaded(second); }, kPageTimeoutMs))
        << "the pages did not load again";
    EXPECT_NE(first->editor()->host()->surface()->rendererProcessId(), renderer);
    EXPECT_EQ(pageText(first), "first!?");
    EXPECT_EQ(pageText(second), secondText);

    // Editing goes on as before.
    scheduler->advance(AceEditorHost::reportInterval);
    host.evaluate(QStringLiteral("editor.navigateFileEnd(); editor.insert('.');"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return firstText == "first!?."; }, kPageTimeoutMs))
        << firstText.toStdString();
}

// The page of an editor with a maximum length refuses a longer text itself: the text never
// leaves the page (no report of it reaches the program), the owner is told, and the editor shows
// the text kept. A text at the limit is taken.
TEST(EditorView, APageRefusesAPasteOrAnEditOverTheMaximumLengthWithoutHandingTheTextOver)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QWidget window;
    QString text = QStringLiteral("kept");
    QStringList written;
    std::optional<QString> language;
    auto* editor = new EditorView(Binding<QString>([&] { return text; },
                                      [&](const QString& value) {
                                          written.append(value);
                                          text = value;
                                      }),
        Binding<std::optional<QString>>::to(language), Option(), {}, &window);
    int refusals = 0;
    editor->setMaximumLength(10, [&] { ++refusals; });
    editor->resize(600, 300);
    window.resize(600, 300);
    window.show();
    AceEditorHost& host = editor->editor()->host()->host();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host.pageLoaded(); }, kPageTimeoutMs));
    qsizetype longestReport = 0;
    QObject::connect(editor->editor()->host()->surface(), &WebSurface::messagePosted,
        [&](const QString& name, const QJsonValue& body) {
            if (name == QLatin1String("aceEditorDidChanged")) {
                longestReport = std::max(longestReport, body.toString().size());
            }
        });

    const struct {
        const char* what;
        QString statement;
    } refused[] = {
        { "a paste", QStringLiteral("editor.navigateFileEnd(); editor.onPaste('1234567');") },
        { "a paste over a selection",
            QStringLiteral("editor.selection.setRange(new ace.Range(0, 0, 0, 1)); "
                           "editor.onPaste('12345678');") },
        { "an edit", QStringLiteral("editor.session.insert({ row: 0, column: 0 }, 'abcdefg');") },
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        const int before = refusals;
        host.evaluate(row.statement);
        ASSERT_TRUE(testsupport::waitUntil([&] { return refusals == before + 1; }, kPageTimeoutMs));
        EXPECT_TRUE(testsupport::waitUntil([&] { return pageText(editor) == QStringLiteral("kept"); }, kPageTimeoutMs));
        EXPECT_TRUE(written.isEmpty());
        EXPECT_EQ(longestReport, 0) << "the long text was handed over";
    }

    host.evaluate(QStringLiteral("editor.selectAll(); editor.onPaste('0123456789');"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return text == QStringLiteral("0123456789"); }, kPageTimeoutMs));
    EXPECT_EQ(refusals, 3);
}

// A long text edited in the page reaches the binding whole, the page having reported it in parts
// of at most 64 Ki units (so no turn of the program decodes megabytes); a surrogate pair where a
// part would end stays whole.
TEST(EditorView, ALongEditReachesTheBindingWholeInPartsOfBoundedSize)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QWidget window;
    QString text = QStringLiteral("start");
    std::optional<QString> language;
    auto* editor = new EditorView(
        Binding<QString>::to(text), Binding<std::optional<QString>>::to(language), Option(), {}, &window);
    editor->resize(600, 300);
    window.resize(600, 300);
    window.show();
    AceEditorHost& host = editor->editor()->host()->host();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host.pageLoaded(); }, kPageTimeoutMs));
    qsizetype longestMessage = 0;
    int messages = 0;
    QObject::connect(editor->editor()->host()->surface(), &WebSurface::messagePosted,
        [&](const QString& name, const QJsonValue& body) {
            if (name == QLatin1String("aceEditorDidChanged") || name == QLatin1String("aceEditorTextPart")) {
                longestMessage = std::max(longestMessage, body.toString().size());
                ++messages;
            }
        });

    // Lines of 64 units, an astral character across the end of the first part, "start" after it all.
    const qsizetype partLength = 64 * 1024;
    const qsizetype headLines = (partLength - 1) / 64;
    const qsizetype headRest = partLength - 1 - headLines * 64;
    const qsizetype tailLines = partLength / 64;
    host.evaluate(QStringLiteral("editor.navigateFileStart(); editor.insert(('y'.repeat(63) + '\\n').repeat(%1) + "
                                 "'y'.repeat(%2) + '\\u{1F600}' + ('z'.repeat(63) + '\\n').repeat(%3));")
                      .arg(headLines)
                      .arg(headRest)
                      .arg(tailLines));
    const QString expected = (QString(63, QLatin1Char('y')) + QLatin1Char('\n')).repeated(headLines)
        + QString(headRest, QLatin1Char('y')) + QString::fromUcs4(U"\U0001F600")
        + (QString(63, QLatin1Char('z')) + QLatin1Char('\n')).repeated(tailLines) + QStringLiteral("start");
    ASSERT_TRUE(testsupport::waitUntil([&] { return text.size() == expected.size(); }, kPageTimeoutMs));
    EXPECT_TRUE(text == expected);
    EXPECT_LE(longestMessage, partLength);
    EXPECT_EQ(messages, 3);
}

} // namespace
