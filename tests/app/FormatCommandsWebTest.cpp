// The Format menu: each command acts on the focused view and is disabled where it cannot act:
// Bold, Italic and Underline in an editable rich-text view, Bigger and Smaller in a code editor.
#include "app/FormatCommands.h"
#include "editors/web/EditorView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace brindlet;

namespace {

// Flattens the menu into strings that compare in one go: a separator becomes "-", and the "&" that
// marks a mnemonic is stripped, so "&Bold" would read as "Bold". The text is changed in a copy,
// not in the action.
QStringList titles(const QMenu& menu)
{
    QStringList result;
    for (QAction* action : menu.actions()) {
        result << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&')));
    }
    return result;
}

// The three styles share one flag because they are expected to switch together; the two size
// commands need one each, since they differ at the ends of the size range.
struct Enabled {
    bool styles; // Bold, Italic, Underline
    bool bigger;
    bool smaller;
};

// Bold stands for all three styles. If Italic or Underline disagrees, the test is marked failed
// here, but Bold's state is still returned.
Enabled enabled(const FormatCommands& commands)
{
    const bool styles = commands.boldAction()->isEnabled();
    EXPECT_EQ(commands.italicAction()->isEnabled(), styles);
    EXPECT_EQ(commands.underlineAction()->isEnabled(), styles);
    return { styles, commands.biggerAction()->isEnabled(), commands.smallerAction()->isEnabled() };
}

// Puts one widget of each kind the commands must tell apart into a single active window, so that a
// test changes only the focus between cases.
class FormatCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        line = new QLineEdit(&window);
        rich = new QTextEdit(&window);
        plain = new QTextEdit(&window);
        // This setting is all that sets the plain view apart from the rich one: both are editable
        // QTextEdits.
        plain->setAcceptRichText(false);
        locked = new QTextEdit(&window);
        locked->setReadOnly(true);
        code = new EditorView(plimsworth::Binding<QString>::to(codeText),
            plimsworth::Binding<std::optional<QString>>::to(language), Option(), {}, &window);
        for (QWidget* widget : std::initializer_list<QWidget*> { line, rich, plain, locked, code }) {
            layout->addWidget(widget);
        }
        window.resize(600, 700);
        window.show();
        window.activateWindow();
        // Without an active window no widget gets the application's focus, so a failure here ends
        // the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Returns false if the focus has not arrived within 10 seconds. A composite widget may pass
    // the focus to a child, so a focused descendant counts too.
    bool focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        return testsupport::waitUntil(
            [&] {
                QWidget* now = QApplication::focusWidget();
                return now == widget || (now != nullptr && widget->isAncestorOf(now));
            },
            10000);
    }

    // The editor is bound to this string and to the language below. Both are declared before the
    // window, so they outlive the editor, which the window deletes as its child.
    QString codeText = QStringLiteral("let a = 1");
    std::optional<QString> language;
    QWidget window;
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QTextEdit* plain = nullptr;
    QTextEdit* locked = nullptr;
    EditorView* code = nullptr;
};

TEST_F(FormatCommandsTest, EachCommandIsEnabledOnlyWhereItCanAct)
{
    QMenu menu;
    FormatCommands commands(&menu);
    EXPECT_EQ(titles(menu), (QStringList { "Bold", "Italic", "Underline", "-", "Bigger", "Smaller" }));

    struct Case {
        const char* name;
        QWidget* widget;
        Enabled expected;
    };
    const Case cases[] = {
        { "a line field", line, { false, false, false } },
        { "a rich-text view", rich, { true, false, false } },
        { "a plain-text view", plain, { false, false, false } },
        { "a read-only view", locked, { false, false, false } },
        { "a code editor", code, { false, true, true } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(focus(c.widget)) << c.name;
        // Opening the menu from the keyboard puts the focus in the menu bar: still the view's.
        emit menu.aboutToShow();
        const Enabled now = enabled(commands);
        EXPECT_EQ(now.styles, c.expected.styles) << c.name;
        EXPECT_EQ(now.bigger, c.expected.bigger) << c.name;
        EXPECT_EQ(now.smaller, c.expected.smaller) << c.name;
    }
}

TEST_F(FormatCommandsTest, StylesActOnTheSelectionOfTheFocusedRichTextView)
{
    QMenu menu;
    FormatCommands commands(&menu);
    rich->setPlainText(QStringLiteral("plain words"));
    ASSERT_TRUE(focus(rich));
    // Selects characters 0 to 4, "plain". textCursor() returns a copy, so the selection takes
    // effect only once it is set back on the view.
    QTextCursor cursor = rich->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    rich->setTextCursor(cursor);

    commands.boldAction()->trigger();
    commands.italicAction()->trigger();
    commands.underlineAction()->trigger();
    // With a selection, charFormat() describes the character before the cursor's position: here
    // position 5, the "n" of "plain".
    const QTextCharFormat styled = rich->textCursor().charFormat();
    EXPECT_EQ(styled.fontWeight(), QFont::Bold);
    EXPECT_TRUE(styled.fontItalic());
    EXPECT_TRUE(styled.fontUnderline());
    // Again: back to plain.
    commands.boldAction()->trigger();
    EXPECT_EQ(rich->textCursor().charFormat().fontWeight(), QFont::Normal);
    // The rest of the text is untouched.
    QTextCursor rest(rich->document());
    // Position 8 reads the "o" of "words", which lies outside the selected range.
    rest.setPosition(8);
    EXPECT_EQ(rest.charFormat().fontWeight(), QFont::Normal);
    EXPECT_FALSE(rest.charFormat().fontItalic());
}

TEST_F(FormatCommandsTest, BiggerAndSmallerChangeTheFocusedEditorsSizeWithinTheSettingsRange)
{
    QMenu menu;
    FormatCommands commands(&menu);
    Option option = code->option();
    option.fontSize = 16;
    code->setOption(option);
    ASSERT_TRUE(focus(code));
    // From 16, one step up gives 17, then two steps down give 15.
    commands.biggerAction()->trigger();
    EXPECT_EQ(code->option().fontSize, 17);
    commands.smallerAction()->trigger();
    commands.smallerAction()->trigger();
    EXPECT_EQ(code->option().fontSize, 15);
    EXPECT_EQ(codeText, QStringLiteral("let a = 1")) << "the text is not touched";

    option.fontSize = FormatCommands::biggestFontSize;
    code->setOption(option);
    // The size was set on the editor directly, not through a command, so the actions are refreshed
    // before their state is read.
    commands.update();
    EXPECT_FALSE(commands.biggerAction()->isEnabled());
    EXPECT_TRUE(commands.smallerAction()->isEnabled());
    option.fontSize = FormatCommands::smallestFontSize;
    code->setOption(option);
    commands.update();
    EXPECT_TRUE(commands.biggerAction()->isEnabled());
    EXPECT_FALSE(commands.smallerAction()->isEnabled());
    commands.smallerAction()->trigger(); // disabled: nothing happens
    EXPECT_EQ(code->option().fontSize, FormatCommands::smallestFontSize);
}

} // namespace
