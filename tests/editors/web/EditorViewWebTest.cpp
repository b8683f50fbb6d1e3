// The code editor wrapper in a real web view: hidden behind a progress indicator until the page
// has loaded, the language binding overriding the option's language.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"

#include "foundation/Scheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProgressBar>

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
    // The veil fades out over 0.2 s and is gone for good.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !editor->cover()->isVisible(); }, 5000));
}

} // namespace
