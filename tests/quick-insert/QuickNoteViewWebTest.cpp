// The tray popover's quick note with the code editor in a real web view: made on first showing,
// every edit in the note, nothing lost when it hides, the editor settings of the preference
// applied at once, and "Add" emptying the page.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "editors/web/WebEngine.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "preferences/Store.h"
#include "quick-insert/MenuBarViewModel.h"
#include "quick-insert/QuickNoteView.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

using namespace brindlet;

namespace {

constexpr int kPageTimeoutMs = 30000;

class QuickNoteWebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::shared().setContainer(Database::shared().makeContainer(false));
        original = Store::shared().preference();
    }
    void TearDown() override { Store::shared().setPreference(original); }

    // The value of a script expression in the note's page.
    static QVariant page(QuickNoteView& note, const QString& script)
    {
        std::optional<QVariant> value;
        note.textEditor()->editor()->host()->host().evaluate(
            script, [&](const ScriptResult& result) { value = result.succeeded ? result.value : QVariant(); });
        testsupport::waitUntil([&] { return value.has_value(); }, kPageTimeoutMs);
        return value.value_or(QVariant());
    }

    static bool waitForPage(QuickNoteView& note)
    {
        return testsupport::waitUntil(
            [&] { return note.textEditor() != nullptr && note.textEditor()->editor()->host()->host().pageLoaded(); },
            kPageTimeoutMs);
    }

    // Types `text` at the end of the note as the page's own edit.
    static void typeInPage(QuickNoteView& note, const QString& text)
    {
        note.textEditor()->editor()->host()->host().evaluate(
            QStringLiteral("editor.navigateFileEnd(); editor.insert(%1);").arg(QStringLiteral("'%1'").arg(text)));
    }

    Preference original;
};

TEST_F(QuickNoteWebTest, TheEditorComesWithTheFirstShowingAndKeepsEveryEdit)
{
    MenuBarViewModel model;
    QuickNoteView note(model);
    note.resize(400, 600);
    // Made with the popover, the note starts no web engine until it is shown.
    EXPECT_EQ(note.textEditor(), nullptr);

    note.show();
    ASSERT_NE(note.textEditor(), nullptr);
    ASSERT_TRUE(waitForPage(note));

    typeInPage(note, QStringLiteral("print(1)"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return model.text() == QStringLiteral("print(1)"); }, kPageTimeoutMs))
        << model.text().toStdString();
    EXPECT_TRUE(note.addButton()->isEnabled());

    // Keys typed right before the note closes still reach it, and it shows them when it opens
    // again.
    typeInPage(note, QStringLiteral("\\nprint(2)"));
    note.hide();
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return model.text() == QStringLiteral("print(1)\nprint(2)"); }, kPageTimeoutMs))
        << model.text().toStdString();
    note.show();
    EXPECT_EQ(page(note, QStringLiteral("editor.getValue()")).toString(), QStringLiteral("print(1)\nprint(2)"));

    // "Add" files the note as a snippet and empties the page as well as the model.
    note.titleField()->setText(QStringLiteral("Printing"));
    emit note.titleField()->textEdited(note.titleField()->text());
    note.addButton()->click();
    EXPECT_TRUE(model.text().isEmpty());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return page(note, QStringLiteral("editor.getValue()")).toString().isEmpty(); }, kPageTimeoutMs));
    EXPECT_FALSE(note.addButton()->isEnabled());
    const auto found = Database::shared().viewContext()->fetch(Snippet::fetchRequest());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->first()->title(), QStringLiteral("Printing"));
    ASSERT_TRUE(found->first()->detail());
    EXPECT_EQ(found->first()->detail()->text(), QStringLiteral("print(1)\nprint(2)"));
}

TEST_F(QuickNoteWebTest, EditorSettingsOfThePreferenceReachTheEditorAtOnce)
{
    Preference preference = original;
    preference.editor.fontSize = 13;
    preference.editor.showsLineNumber = true;
    preference.editor.wraps = false;
    Store::shared().setPreference(preference);

    MenuBarViewModel model;
    model.setText(QStringLiteral("let a = 1"));
    QuickNoteView note(model);
    note.resize(400, 600);
    note.show();
    ASSERT_TRUE(waitForPage(note));
    EXPECT_EQ(page(note, QStringLiteral("editor.getValue()")).toString(), QStringLiteral("let a = 1"));
    EXPECT_EQ(page(note, QStringLiteral("editor.getFontSize()")).toInt(), 13);
    EXPECT_TRUE(page(note, QStringLiteral("editor.renderer.getShowGutter()")).toBool());
    EXPECT_FALSE(page(note, QStringLiteral("editor.getOption('wrap') !== 'off' && editor.getOption('wrap') !== false"))
                     .toBool());

    preference.editor.fontSize = 21;
    preference.editor.showsLineNumber = false;
    preference.editor.wraps = true;
    preference.editor.lightTheme = Theme::xcode;
    preference.editor.darkTheme = Theme::xcode;
    Store::shared().setPreference(preference);
    EXPECT_EQ(note.textEditor()->option(), preference.editor);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return page(note, QStringLiteral("editor.getFontSize()")).toInt() == 21; }, kPageTimeoutMs));
    EXPECT_FALSE(page(note, QStringLiteral("editor.renderer.getShowGutter()")).toBool());
    EXPECT_TRUE(page(note, QStringLiteral("editor.getOption('wrap') !== 'off' && editor.getOption('wrap') !== false"))
                    .toBool());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return page(note, QStringLiteral("editor.getTheme()")).toString() == QStringLiteral("ace/theme/xcode"); },
        kPageTimeoutMs));
    // The text stays the note's.
    EXPECT_EQ(model.text(), QStringLiteral("let a = 1"));
}

} // namespace
