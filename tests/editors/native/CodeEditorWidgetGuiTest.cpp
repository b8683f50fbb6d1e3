/*
 * Drives a live CodeEditorWidget through simulated keys, cursor moves, the clipboard and actions,
 * and compares the view with the values bound to it. Data runs two ways: edits in the view write
 * back through the bindings of the current configuration, while setConfig pushes outside changes
 * into the view without echoing them. Model is the bound side, and its write counters reveal such
 * an echo. The last two tests use lines longer than LongLineFolding::partLength, which the
 * document splits into several blocks, so positions in the document and in the text differ there.
 */
#include "editors/native/UXCodeTextViewRepresentable.h"
#include "foundation/LongLineFolding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <functional>

using namespace gallimont;
using plimsworth::Binding;

namespace {

// A bound text that counts its writes.
struct Model {
    QString text;
    int writes = 0;
    std::optional<TextRange> selection;
    int selectionWrites = 0;
    double fontSize = 12;

    Binding<QString> source()
    {
        // Both lambdas capture this and use the live members, so a changed text is seen at the
        // next setConfig, and the model has to stay at one address while a widget uses the
        // binding.
        return Binding<QString>([this] { return text; },
            [this](const QString& value) {
                text = value;
                ++writes;
            });
    }
    Binding<TextRange> selected()
    {
        // The getter hands out a default TextRange while nothing is selected; selection itself
        // stays empty until a range is written or a test sets one.
        return Binding<TextRange>([this] { return selection.value_or(TextRange {}); },
            [this](const TextRange& value) {
                selection = value;
                ++selectionWrites;
            });
    }
    CodeEditor editor(Flags flags = Flags::editorDefaults, bool withSelection = false, bool withFontSize = false,
        bool autoscroll = false)
    {
        // The two nullopt after the indent style leave the pairs and the inset to the defaults,
        // which for JavaScript means six pairs.
        return CodeEditor(source(), withSelection ? std::optional(selected()) : std::nullopt, Language::javascript,
            ThemeName::ocean, withFontSize ? std::optional(Binding<double>::to(fontSize)) : std::nullopt, flags,
            IndentStyle::softTab(2), std::nullopt, std::nullopt, autoscroll);
    }
};

} // namespace

TEST(CodeEditorWidgetGuiTest, TypingWritesTheWholeTextOnce)
{
    Model model;
    model.text = QStringLiteral("let a = 1");
    CodeEditorWidget widget(model.editor());
    UXCodeTextView& view = *widget.textView();
    EXPECT_EQ(view.string(), "let a = 1");
    // Filling the view at construction is not an edit and must not reach the binding.
    EXPECT_EQ(model.writes, 0);
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, QStringLiteral(";"));
    EXPECT_EQ(model.writes, 1);
    EXPECT_EQ(model.text, "let a = 1;");
    // The update that follows finds equal texts: no replacement, the undo history stays.
    widget.setConfig(model.editor());
    EXPECT_EQ(model.writes, 1);
    EXPECT_TRUE(view.document()->isUndoAvailable());
    // Undo counts as an edit: it writes through the binding, so the model loses the semicolon too.
    view.undo();
    EXPECT_EQ(model.text, "let a = 1");
}

TEST(CodeEditorWidgetGuiTest, AnOutsideTextReplacesWithoutWriteBack)
{
    Model model;
    model.text = QStringLiteral("one");
    CodeEditorWidget widget(model.editor());
    model.text = QStringLiteral("two\nthree");
    widget.setConfig(model.editor());
    EXPECT_EQ(widget.textView()->string(), "two\nthree");
    EXPECT_EQ(model.writes, 0);
    // One undoable edit.
    widget.textView()->undo();
    EXPECT_EQ(widget.textView()->string(), "one");
}

TEST(CodeEditorWidgetGuiTest, LineEndingsAndNonBreakingSpacesSurvive)
{
    // QTextDocument::toPlainText would turn a non-breaking space into a blank and U+2028 into a
    // line feed, and the document's blocks do not record whether a line ended in CRLF or a lone
    // CR. string() has to give the original characters back, or a single keystroke would change
    // text the user did not touch.
    for (const QString& original :
        { QStringLiteral("a\r\n\u00A0b\r\nc"), QStringLiteral("x\ry"), QStringLiteral("p\u00A0\u2028q\n") }) {
        Model model;
        model.text = original;
        CodeEditorWidget widget(model.editor());
        UXCodeTextView& view = *widget.textView();
        EXPECT_EQ(view.string(), original);
        view.moveCursor(QTextCursor::End);
        QTest::keyClicks(&view, QStringLiteral("z"));
        EXPECT_EQ(model.text, original + QStringLiteral("z"));
        QTest::keyClick(&view, Qt::Key_Backspace);
        EXPECT_EQ(model.text, original);
        widget.setConfig(model.editor());
        // One write for z and one for Backspace; a third would mean setConfig wrote back a text
        // that had not changed.
        EXPECT_EQ(model.writes, 2);
    }
}

TEST(CodeEditorWidgetGuiTest, SelectionIsSharedInCharacterPositions)
{
    Model model;
    model.text = QStringLiteral("😀 line\n");
    // Gives about 1,700 characters, so the ranges at 1400 and 1500 exist and lie far below what a
    // view 200 pixels high can show.
    for (int i = 0; i < 200; ++i) {
        model.text += QStringLiteral("line %1\n").arg(i);
    }
    CodeEditorWidget widget(model.editor(Flags::editorDefaults, true));
    widget.resize(300, 200);
    UXCodeTextView& view = *widget.textView();
    view.moveCursor(QTextCursor::Start);
    view.moveCursor(QTextCursor::NextCharacter);
    EXPECT_EQ(model.selection, (TextRange { 1, 1 })); // the emoji is one character
    const int writes = model.selectionWrites;

    // A bound selection that differs is pushed; without autoscroll the view stays put.
    model.selection = TextRange { 1500, 1504 };
    widget.setConfig(model.editor(Flags::editorDefaults, true, false, false));
    EXPECT_EQ(view.selectedStringRange(), (TextRange { 1500, 1504 }));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(model.selectionWrites, writes); // not written back during the update
    model.selection = TextRange { 1400, 1401 };
    widget.setConfig(model.editor(Flags::editorDefaults, true, false, true));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    // Out of range: clamped to the text.
    model.selection = TextRange { 5, 100000 };
    widget.setConfig(model.editor(Flags::editorDefaults, true));
    // characterCount includes the final paragraph separator, so the last caret position is one
    // less.
    EXPECT_EQ(view.textCursor().selectionEnd(), view.document()->characterCount() - 1);

    // Without a selection binding, nothing is reported.
    Model other;
    other.text = QStringLiteral("abc");
    CodeEditorWidget plain(other.editor());
    plain.textView()->moveCursor(QTextCursor::End);
    EXPECT_EQ(other.selectionWrites, 0);
}

TEST(CodeEditorWidgetGuiTest, TheNewestConfigurationRules)
{
    Model model;
    model.text = QStringLiteral("x");
    CodeEditorWidget widget(model.editor(Flags::editorDefaults, false, true));
    UXCodeTextView& view = *widget.textView();
    EXPECT_EQ(view.font().pointSizeF(), 12.0);
    EXPECT_EQ(view.indentStyle, IndentStyle::softTab(2));
    EXPECT_EQ(view.autoPairCompletion.size(), 6);

    // Read-only but selectable; copy permission follows the newest flags.
    widget.setConfig(model.editor(Flags::viewerDefaults, false, true));
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_TRUE(view.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(view.delegate()->allowCopy());
    widget.setConfig(model.editor(Flags(), false, true));
    EXPECT_FALSE(view.delegate()->allowCopy());

    // Bigger writes into the newest font size binding, and every update applies the bound size.
    Model next;
    next.text = QStringLiteral("x");
    next.fontSize = 20;
    widget.setConfig(next.editor(Flags::editorDefaults, false, true));
    EXPECT_EQ(view.font().pointSizeF(), 20.0);
    // One step adds a point: 20 becomes 21 in next, while model keeps 12 because its binding was
    // replaced by the last setConfig.
    view.biggerAction()->trigger();
    EXPECT_EQ(next.fontSize, 21.0);
    EXPECT_EQ(model.fontSize, 12.0);
    next.fontSize = 16;
    widget.setConfig(next.editor(Flags::editorDefaults, false, true));
    EXPECT_EQ(view.font().pointSizeF(), 16.0);
    EXPECT_EQ(next.writes, 0);
}

TEST(CodeEditorWidgetGuiTest, ALongLineIsShownInPartsAndEditedAsTheTextItself)
{
    constexpr int part = int(plimsworth::LongLineFolding::partLength);
    QString line = QStringLiteral("    ");
    // The line ends up 3 * part - 100 to 3 * part - 87 characters long, which takes three parts.
    // Its four leading spaces are the indentation the Return case expects.
    while (line.size() < 3 * part - 100) {
        line += QStringLiteral("abcdefghijklm(");
    }
    const QString original = QStringLiteral("head\n") + line + QStringLiteral("\ntail");
    // Where the line's second part starts, in the document (after one break) and in the text.
    const int secondPart = 5 + part + 1;
    // The break adds a position in the document but none in the text, so a place in the second
    // part is one lower here than in secondPart.
    const int inText = 5 + part;
    const QString pasted = QStringLiteral("1\n") + QString(2 * part + 7, u'p') + QStringLiteral("\n2");

    // Both arguments are document positions, so breaks count; without an anchor the selection is
    // empty.
    const auto caretAt = [](UXCodeTextView& view, int position, int anchor = -1) {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
    };
    struct Case {
        const char* what;
        std::function<void(UXCodeTextView&)> act;
        QString expected;
        qsizetype caret; // in characters of the text
    };
    // The places before and after a break are two document positions but one text position, so
    // typing at secondPart - 1 or secondPart inserts at the same inText. The selection case spans
    // six document positions, one of them the break, which leaves five characters to replace from
    // inText - 3. Return adds a line feed and four spaces, moving the caret from inText + 5 to
    // inText + 10, although the second part itself does not start with those spaces.
    const Case cases[] = {
        { "typing inside a part",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart + 10);
                QTest::keyClicks(&view, QStringLiteral("X"));
            },
            QString(original).insert(inText + 10, u'X'), inText + 11 },
        { "typing just after a break",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart);
                QTest::keyClicks(&view, QStringLiteral("X"));
            },
            QString(original).insert(inText, u'X'), inText + 1 },
        { "typing just before a break",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart - 1);
                QTest::keyClicks(&view, QStringLiteral("X"));
            },
            QString(original).insert(inText, u'X'), inText + 1 },
        { "Backspace just after a break removes the character before it",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart);
                QTest::keyClick(&view, Qt::Key_Backspace);
            },
            QString(original).remove(inText - 1, 1), inText - 1 },
        { "Delete just before a break removes the character after it",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart - 1);
                QTest::keyClick(&view, Qt::Key_Delete);
            },
            QString(original).remove(inText, 1), inText },
        { "typing over a selection across a break",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart + 2, secondPart - 4);
                QTest::keyClicks(&view, QStringLiteral("Y"));
            },
            QString(original).replace(inText - 3, 5, QStringLiteral("Y")), inText - 2 },
        { "pasting lines, one of them long",
            [&](UXCodeTextView& view) {
                QApplication::clipboard()->setText(pasted);
                caretAt(view, secondPart + 1);
                QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
            },
            QString(original).insert(inText + 1, pasted), inText + 1 + pasted.size() },
        { "Return in a later part takes the indentation of the line",
            [&](UXCodeTextView& view) {
                caretAt(view, secondPart + 5);
                QTest::keyClick(&view, Qt::Key_Return);
            },
            QString(original).insert(inText + 5, QStringLiteral("\n    ")), inText + 10 },
    };
    for (const Case& c : cases) {
        Model model;
        model.text = original;
        CodeEditorWidget widget(model.editor(Flags::editorDefaults, true));
        UXCodeTextView& view = *widget.textView();
        ASSERT_EQ(view.document()->blockCount(), 5) << "the line is shown in three parts";
        // Guards the constants above: with the break elsewhere, the cases would act on the wrong
        // positions.
        ASSERT_EQ(view.document()->findBlockByNumber(2).position(), secondPart);

        c.act(view);
        EXPECT_EQ(model.text, c.expected) << c.what;
        EXPECT_EQ(view.string(), c.expected) << c.what;
        EXPECT_EQ(model.selection, (TextRange { c.caret, c.caret })) << c.what;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            // length() counts the block's separator, so a block may hold 2 * part + 1 characters.
            // Parts may outgrow partLength a little, but the pasted line of 2 * part + 7 has to be
            // split.
            EXPECT_LE(block.length(), 2 * part + 2) << c.what << ": no part grows past what is quick to lay out";
        }
        // Undo takes it back to the very text, redo brings it again: breaks stay breaks.
        view.undo();
        // A single undo has to cover the whole action, pasted lines and their folding included.
        EXPECT_EQ(model.text, original) << c.what;
        view.redo();
        EXPECT_EQ(model.text, c.expected) << c.what;
        view.undo();
        EXPECT_EQ(model.text, original) << c.what;
    }
}

TEST(CodeEditorWidgetGuiTest, CopyAndTheBoundSelectionAcrossPartsAreTheTextsOwn)
{
    constexpr int part = int(plimsworth::LongLineFolding::partLength);
    Model model;
    // The x run fills the first part exactly, so the break falls just before the accented e. CRLF
    // is one character in the bound selection and one position in the document, so the run starts
    // at 2 in both.
    model.text = QStringLiteral("a\r\n") + QString(part, u'x') + QStringLiteral("e\u0301yz\r\nlast");
    CodeEditorWidget widget(model.editor(Flags::editorDefaults, true));
    UXCodeTextView& view = *widget.textView();
    ASSERT_EQ(view.document()->blockCount(), 4);

    // A selection from the end of the first part into the second, in character positions: the
    // letter with its accent is one character, and the break none.
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(2 + part - 1);
    // The second part starts at 2 + part + 1, and three units more take in e, its accent and y.
    // With the last x that makes three characters, hence an end of 2 + part + 2.
    cursor.setPosition(2 + part + 1 + 3, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_EQ(model.selection, (TextRange { 2 + part - 1, 2 + part + 2 }));
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xe\u0301y"));

    // A selection pushed in from the binding lands on the same characters.
    model.selection = TextRange { 2 + part + 1, 2 + part + 3 };
    widget.setConfig(model.editor(Flags::editorDefaults, true));
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("yz"));

    view.selectAll();
    view.copy();
    // The clipboard gets line feeds for CRLF and nothing for the part break.
    EXPECT_EQ(
        QApplication::clipboard()->text(), QString(model.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(view.string(), model.text); // the line breaks as they came
}
