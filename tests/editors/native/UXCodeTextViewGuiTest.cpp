/*
 * Drives a real UXCodeTextView with key presses, input method events and direct calls, then
 * compares its text, caret, fonts and colours. The editing tests write text and caret as one
 * marked string: parse() and prepare() load it into the view, and render() turns the result back
 * into the same notation. The highlighting tests read colours from the text layouts and use a
 * virtual scheduler, so that pauses pass only when a test advances them. A delegate stands between
 * the view and its owner for copying and font size.
 */
#include "editors/native/Highlighter.h"
#include "editors/native/HighlightingTextStorage.h"
#include "editors/native/UXCodeTextView.h"

#include "foundation/LongLineFolding.h"
#include "foundation/Scheduler.h"
#include "ui-kit/FoldedTextDocument.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QTest>
#include <QTextBlock>

using namespace gallimont;

namespace {

// "|" marks the caret, "[" and "]" a selection.
struct Marked {
    QString text;
    int start;
    int end;
};

// The markers are taken out one at a time, so each index is valid in the text without them:
// "x[abc]y" gives "xabcy" with 1 and 4. The input must hold a caret or a whole selection.
Marked parse(const char* marked)
{
    QString text = QString::fromUtf8(marked);
    int start = int(text.indexOf(QLatin1Char('[')));
    int end = -1;
    if (start >= 0) {
        text.remove(start, 1);
        // Searched after "[" is gone, so the index needs no correction.
        end = int(text.indexOf(QLatin1Char(']')));
        text.remove(end, 1);
    } else {
        // Without a "[" a "]" is ordinary text, which lets a case such as "(|]" test a pair that
        // doesn't match.
        start = end = int(text.indexOf(QLatin1Char('|')));
        text.remove(start, 1);
    }
    return { text, start, end };
}

QString render(UXCodeTextView& view)
{
    QString text = view.string();
    const QTextCursor cursor = view.textCursor();
    if (cursor.hasSelection()) {
        // The end goes in first, because inserting at the start would move the end by one.
        text.insert(cursor.selectionEnd(), QLatin1Char(']'));
        text.insert(cursor.selectionStart(), QLatin1Char('['));
    } else {
        text.insert(cursor.position(), QLatin1Char('|'));
    }
    return text;
}

void prepare(UXCodeTextView& view, const char* marked)
{
    const Marked m = parse(marked);
    view.setString(m.text);
    QTextCursor cursor = view.textCursor();
    // Anchor first, then the position with the anchor kept. Equal positions give a plain caret.
    cursor.setPosition(m.start);
    cursor.setPosition(m.end, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the change takes effect only when it is set back.
    view.setTextCursor(cursor);
}

// Maps each opening text to its closing one. Quotes map to themselves, so the same key opens and
// closes.
const PairTable cPairs {
    { "(", ")" },
    { "[", "]" },
    { "{", "}" },
    { "\"", "\"" },
    { "'", "'" },
    { "`", "`" },
};

// Holds what an owner would: the view asks it whether copying is allowed and reads and writes the
// font size through it, and tests look at the fields directly.
class FakeDelegate : public UXCodeTextViewDelegate {
public:
    bool copyAllowed = true;
    std::optional<double> size;
    bool allowCopy() const override { return copyAllowed; }
    std::optional<double> fontSize() const override { return size; }
    void setFontSize(std::optional<double> value) override { size = value; }
};

} // namespace

TEST(UXCodeTextViewGuiTest, ReturnRepeatsTheIndentation)
{
    const struct {
        const char* before;
        bool smart;
        const char* after;
    } cases[] = {
        { "    let x = 1|", true, "    let x = 1\n    |" }, { "\t  call()|", true, "\t  call()\n\t  |" },
        { "      |", true, "      \n      |" },
        { "\u00A0\u2003x|", true, "\u00A0\u2003x\n\u00A0\u2003|" }, // Unicode space separators
        { "    let x = 1|", false, "    let x = 1\n|" }, { "  a[bc]d", true, "  a\n  |d" }, // replaces the selection
        { "  f(|)", true, "  f(\n  |)" }, // between a pair: nothing extra
    };
    // A new view for each case keeps settings and text from leaking into the next one.
    for (const auto& c : cases) {
        UXCodeTextView view;
        view.isSmartIndentEnabled = c.smart;
        view.autoPairCompletion = cPairs;
        prepare(view, c.before);
        // The leading white space is copied character by character, not measured: a tab and two
        // spaces come back as a tab and two spaces. A line of spaces alone keeps them and passes
        // them on.
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(render(view), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST(UXCodeTextViewGuiTest, TabInsertsSpacesOrATab)
{
    const struct {
        IndentStyle style;
        const char* before;
        const char* after;
    } cases[] = {
        { IndentStyle::softTab(4), "x[abc]y", "x    |y" },
        { IndentStyle::softTab(2), "|", "  |" },
        { IndentStyle::softTab(0), "x[abc]y", "x|y" },
        { IndentStyle::system(), "x[abc]y", "x\t|y" },
    };
    // A soft tab inserts its full width wherever the caret is: after "x", a width of 4 adds four
    // spaces and not three up to the next stop. A width of 0 still removes the selection.
    for (const auto& c : cases) {
        UXCodeTextView view;
        view.indentStyle = c.style;
        // Were the inserted spaces paired like typed text, this table would leave a "!" behind.
        view.autoPairCompletion = PairTable { { " ", "!" } }; // Tab never pairs
        prepare(view, c.before);
        QTest::keyClick(&view, Qt::Key_Tab);
        EXPECT_EQ(render(view), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST(UXCodeTextViewGuiTest, TypingPairs)
{
    const struct {
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        { "|", "(", "(|)" }, { "|", "\"", "\"|\"" },
        { "|\"", "\"", "\"|\"\"" }, // a following quote is not stepped over
        { "(|)", ")", "()|)" }, // nor a following closing parenthesis
        { "[abc]", "(", "(|)" }, // the selection is replaced
        { "x|", "a", "xa|" }, { "|", "<", "<|" }, // not in the table
    };
    // Only opening texts trigger a pair. A quote before a quote therefore leaves three of them,
    // and ")" typed before ")" leaves two closing parentheses.
    for (const auto& c : cases) {
        UXCodeTextView view;
        view.autoPairCompletion = cPairs;
        prepare(view, c.before);
        QTest::keyClicks(&view, QString::fromUtf8(c.typed));
        EXPECT_EQ(render(view), QString::fromUtf8(c.after)) << c.before << " + " << c.typed;
    }
    // An input method's commit pairs as typing does; one undo step takes the pair away.
    UXCodeTextView view;
    view.setUndoRedoEnabled(true);
    view.autoPairCompletion = cPairs;
    // Text from an input method arrives as an event of its own and not as a key press, so pairing
    // has to cover this path as well.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("{"));
    QApplication::sendEvent(&view, &commit);
    EXPECT_EQ(render(view), "{|}");
    // Without pairs, typing is plain.
    UXCodeTextView plain;
    QTest::keyClicks(&plain, QStringLiteral("(\""));
    EXPECT_EQ(render(plain), "(\"|");
}

TEST(UXCodeTextViewGuiTest, BackspaceRemovesAPairWhole)
{
    const struct {
        const char* before;
        bool pairs;
        const char* after;
    } cases[] = {
        { "(|)", true, "|" },
        { "(|a", true, "|a" },
        { "(|", true, "|" }, // at the end of the text
        { "x\n|)", true, "x|)" }, // at the beginning of a line: plain deletion
        { "\"|\"", true, "|" },
        { "(|]", true, "|]" },
        { "([a])", true, "(|)" }, // a selection goes alone, never with the character before it
        { "(|)", false, "|)" },
        { "|", true, "|" },
    };
    // The pair goes only when the caret has no selection and the characters on both sides match in
    // the table. "(|]" loses just the parenthesis, and "(|" has nothing after the caret to
    // compare.
    for (const auto& c : cases) {
        UXCodeTextView view;
        if (c.pairs) {
            // Without this the view has no pairs, and "(|)" loses one character.
            view.autoPairCompletion = cPairs;
        }
        prepare(view, c.before);
        QTest::keyClick(&view, Qt::Key_Backspace);
        EXPECT_EQ(render(view), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST(UXCodeTextViewGuiTest, CopyFollowsTheDelegate)
{
    QClipboard* clipboard = QApplication::clipboard();
    for (const bool allowed : { false, true }) {
        // The clipboard is shared by the whole application. Filling it anew each round tells a
        // refused copy from text left by an earlier one.
        clipboard->setText(QStringLiteral("before"));
        UXCodeTextView view;
        FakeDelegate delegate;
        delegate.copyAllowed = allowed;
        view.setDelegate(&delegate);
        prepare(view, "[secret]");
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), allowed ? "secret" : "before");
    }
    // Without a delegate, copying works.
    UXCodeTextView view;
    prepare(view, "a[bc]");
    // Calls copy() directly, where the loop above goes through the key.
    view.copy();
    EXPECT_EQ(clipboard->text(), "bc");
}

TEST(UXCodeTextViewGuiTest, FontCommandsChangeOnlyTheSize)
{
    UXCodeTextView view;
    ASSERT_TRUE(view.highlighter());
    FakeDelegate delegate;
    // The starting size comes from the delegate, so the first step up is 12 to 13.
    delegate.size = 12;
    view.setDelegate(&delegate);
    EXPECT_TRUE(view.biggerAction()->shortcuts().contains(QKeySequence(QKeySequence::ZoomIn)));
    view.biggerAction()->trigger();
    EXPECT_EQ(delegate.size, 13.0);
    EXPECT_EQ(view.font().pointSizeF(), 13.0);
    // The size lives in three places, the delegate, the widget's font and the theme's code font,
    // and they have to change together.
    EXPECT_EQ(view.highlighter()->theme()->codeFont->pointSizeF(), 13.0);
    view.smallerAction()->trigger();
    EXPECT_EQ(delegate.size, 12.0);
    view.changeFont(FontAction::addTrait); // Bold: a beep, nothing else
    EXPECT_EQ(delegate.size, 12.0);
    EXPECT_FALSE(view.font().bold());
    QFont chosen(QStringLiteral("Serif"));
    chosen.setBold(true);
    chosen.setPointSizeF(20);
    // Only the point size is taken from the chosen font. Family and weight stay with the theme.
    view.changeFont(FontAction::viaPanel, chosen);
    EXPECT_EQ(delegate.size, 20.0);
    EXPECT_FALSE(view.font().bold());
    EXPECT_NE(view.font().family(), "Serif");
    view.changeFont(FontAction::viaPanel); // no font chosen: nothing
    EXPECT_EQ(delegate.size, 20.0);
    delegate.size = 1;
    // One step down from 1 would be 0, which isn't a usable point size, so the value stays.
    view.changeFont(FontAction::sizeDown);
    EXPECT_EQ(delegate.size, 1.0); // never below one point
}

TEST(UXCodeTextViewGuiTest, ApplyingThemes)
{
    UXCodeTextView view;
    ASSERT_TRUE(view.highlighter());
    EXPECT_EQ(view.themeName(), ThemeName::defaultTheme());
    // The result tells whether anything was applied: false for the theme already in use and false
    // for an unknown name.
    EXPECT_FALSE(view.applyTheme(ThemeName::defaultTheme()));
    EXPECT_TRUE(view.applyTheme(ThemeName::agate));
    // The theme's background reaches the widget through the palette's Base colour.
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor("#333"));
    EXPECT_FALSE(view.applyTheme(ThemeName::agate));
    EXPECT_FALSE(view.applyTheme(ThemeName(QStringLiteral("dracula"))));
    EXPECT_EQ(view.themeName(), ThemeName::agate); // kept
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor("#333"));

    EXPECT_TRUE(view.applyTheme(ThemeName::ocean, 14));
    EXPECT_EQ(view.themeName(), ThemeName::ocean);
    EXPECT_EQ(view.font().pointSizeF(), 14.0);
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor("#2b303b"));
    // The family can be checked only on machines where this font is installed.
    if (QFontDatabase::hasFamily(QStringLiteral("Fira Code"))) {
        EXPECT_EQ(view.font().family(), "Fira Code");
    }
    EXPECT_TRUE(view.applyTheme(std::nullopt, 15)); // the current theme at a new size
    EXPECT_EQ(view.font().pointSizeF(), 15.0);
    // A new size doesn't rescue an unknown theme name: the call is refused as a whole.
    EXPECT_FALSE(view.applyTheme(ThemeName(QStringLiteral("dracula")), 15));
}

TEST(UXCodeTextViewGuiTest, WithoutAHighlighterItStillEdits)
{
    // The view looks for the script while it is constructed, so the bad path is needed just around
    // that line and is reset at once for later views.
    Highlighter::setScriptPath(QStringLiteral("/nonexistent/highlight.js"));
    UXCodeTextView view;
    Highlighter::setScriptPath(QString());
    EXPECT_EQ(view.highlighter(), nullptr);
    EXPECT_EQ(view.textStorage(), nullptr);
    EXPECT_FALSE(view.applyTheme(ThemeName::agate));
    EXPECT_FALSE(view.applyTheme(ThemeName::agate, 14));
    // Has to be harmless with no storage to pass the language to.
    view.setLanguage(QStringLiteral("cpp"));
    FakeDelegate delegate;
    delegate.size = 12;
    view.setDelegate(&delegate);
    view.changeFont(FontAction::sizeUp);
    EXPECT_EQ(delegate.size, 13.0); // written, though the font stays
    view.autoPairCompletion = cPairs;
    // Pairing belongs to the view and works without the highlighter.
    QTest::keyClicks(&view, QStringLiteral("f("));
    EXPECT_EQ(render(view), "f(|)");
}

TEST(UXCodeTextViewGuiTest, SelectionInCharacterPositions)
{
    UXCodeTextView view;
    // Six UTF-16 units but four characters: "a" at 0, the emoji at 1 and 2, "e" with its accent at
    // 3 and 4, "b" at 5.
    view.setString(QStringLiteral("a😀e\u0301b"));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor); // the emoji and e + accent
    view.setTextCursor(cursor);
    // The second number is the end and not a length: units 1 to 5 are characters 1 up to but not
    // including 3.
    EXPECT_EQ(view.selectedStringRange(), (TextRange { 1, 3 }));
    cursor.setPosition(2); // inside the emoji
    view.setTextCursor(cursor);
    // A caret between the two halves of the emoji matches no character position, and the answer
    // falls back to an empty range at 0.
    EXPECT_EQ(view.selectedStringRange(), (TextRange { 0, 0 }));
    view.setSelectedStringRange({ 3, 99 }, false); // clamped to the text
    // Character 3 is "b", at unit 5, and 99 is cut to the end of the text at unit 6.
    EXPECT_EQ(view.textCursor().selectionStart(), 5);
    EXPECT_EQ(view.textCursor().selectionEnd(), 6);
    view.setString(QString());
    EXPECT_EQ(view.selectedStringRange(), (TextRange { 0, 0 }));
}

TEST(UXCodeTextViewGuiTest, ReadOnlyViewsTakeNoEdits)
{
    UXCodeTextView view;
    view.autoPairCompletion = cPairs;
    prepare(view, "ab|");
    view.setReadOnly(true);
    // Return, Backspace, Tab and paired characters each have special behaviour in this view, so
    // each has to respect the read-only state.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClicks(&view, QStringLiteral("("));
    EXPECT_EQ(view.string(), "ab");
}

TEST(UXCodeTextViewGuiTest, AnUnterminatedCommentRecoloursTheFollowingLines)
{
    // Declared before the view so that it outlives it: locals are destroyed in reverse order.
    plimsworth::ScopedVirtualScheduler scheduler;
    UXCodeTextView view;
    ASSERT_TRUE(view.textStorage());
    view.setString(QStringLiteral("int a = 1;\nint b = 2;\nint c = 3;\n"));
    view.setLanguage(QStringLiteral("cpp"));
    // Returns the colour of the run at the very start of a line, or an invalid colour if no run
    // starts there. The colours are in the block's layout, not in the document's own character
    // formats.
    const auto keywordColorOfLine = [&](int line) {
        const QTextBlock block = view.document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.start == 0) {
                return range.format.foreground().color();
            }
        }
        return QColor();
    };
    const QColor keyword = keywordColorOfLine(2);
    ASSERT_TRUE(keyword.isValid());
    QTextCursor cursor(view.document());
    cursor.setPosition(0);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, QStringLiteral("/*"));
    const QColor comment = view.highlighter()
                               ->theme()
                               ->format(QStringLiteral("hljs-comment"), QStringLiteral("cpp"))
                               .foreground()
                               .color();
    EXPECT_EQ(keywordColorOfLine(1), comment);
    EXPECT_EQ(keywordColorOfLine(2), comment);
    // Closing it brings the colours back.
    QTest::keyClick(&view, Qt::Key_Backspace);
    // One Backspace leaves a single "/", which opens no comment.
    EXPECT_EQ(keywordColorOfLine(2), keyword);
    // Another language, then none: plain.
    view.setLanguage(std::nullopt);
    EXPECT_FALSE(keywordColorOfLine(2).isValid());
    view.setLanguage(QStringLiteral("klingon"));
    EXPECT_FALSE(keywordColorOfLine(2).isValid());
    // Both sides must be clear: the formats in the layouts and the runs kept by the storage.
    EXPECT_TRUE(view.textStorage()->spans().isEmpty());
}

TEST(UXCodeTextViewGuiTest, LargeTextsAreHighlightedAfterAPauseOffTheMainThread)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    UXCodeTextView view;
    ASSERT_TRUE(view.textStorage());
    view.setLanguage(QStringLiteral("cpp"));
    QString text;
    // Ends with the first size above the limit, so the text is just large enough to be highlighted
    // later and not at once.
    while (text.size() <= HighlightingTextStorage::immediateLimit) {
        text += QStringLiteral("int value = 42; // note\n");
    }
    view.setString(text);
    HighlightingTextStorage& storage = *view.textStorage();
    EXPECT_TRUE(storage.isPending());
    // The result comes from another thread, so the event loop has to run while waiting. The first
    // highlighting needs no advance of the virtual clock.
    QTRY_VERIFY_WITH_TIMEOUT(!storage.isPending(), 20000);
    ASSERT_FALSE(storage.spans().isEmpty());
    const qsizetype runs = storage.spans().size();

    // A keystroke moves the runs at once and highlights again only after the pause.
    QTextCursor cursor(view.document());
    cursor.setPosition(0);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, QStringLiteral("/*"));
    EXPECT_TRUE(storage.isPending());
    // The old runs are still in place, shifted by the two typed characters from 0 to 2, so the
    // colours stay on their words until the new result arrives.
    EXPECT_EQ(storage.spans().first().start, 2); // "int" moved along
    // The delay is in seconds and the scheduler takes milliseconds.
    scheduler->advance(std::chrono::milliseconds(int(HighlightingTextStorage::delay * 1000)));
    QTRY_VERIFY_WITH_TIMEOUT(!storage.isPending(), 20000);
    EXPECT_EQ(storage.spans().size(), 1); // one comment to the end
    EXPECT_LT(storage.spans().size(), runs);

    // Taking the comment back out restores the runs.
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    scheduler->advance(std::chrono::milliseconds(int(HighlightingTextStorage::delay * 1000)));
    QTRY_VERIFY_WITH_TIMEOUT(!storage.isPending(), 20000);
    // The text is the original again, so the number of runs must be as well.
    EXPECT_EQ(storage.spans().size(), runs);
}

TEST(UXCodeTextViewGuiTest, VeryLongLinesStayUncolouredAndPartsAreColouredAcrossTheirBreaks)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    UXCodeTextView view;
    ASSERT_TRUE(view.textStorage());
    const qsizetype part = plimsworth::LongLineFolding::partLength;
    // One character past the limit is the shortest line that must stay uncoloured.
    const QString minified = QString(HighlightingTextStorage::longestColouredLine + 1, u'x');
    // Nine characters before the filler and two after it make the line longer than one part, so a
    // break has to fall inside it.
    const QString string = QStringLiteral("let s = '") + QString(part, u'q') + QStringLiteral("';");
    view.setString(QStringLiteral("let a = 1;\n") + minified + QStringLiteral("\nlet b = 2;\n") + string);
    view.setLanguage(QStringLiteral("javascript"));
    QTRY_VERIFY_WITH_TIMEOUT(!view.textStorage()->isPending(), 20000);
    // Layout formats count from the start of their block, so the document position is made
    // relative before the comparison. The end of a range is exclusive.
    const auto colorAt = [&](int position) {
        const QTextBlock block = view.document()->findBlock(position);
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.start <= position - block.position()
                && position - block.position() < range.start + range.length) {
                return range.format.foreground().color();
            }
        }
        return QColor();
    };
    const QColor keyword = colorAt(0);
    ASSERT_TRUE(keyword.isValid());

    // The line past the length has no colour, and the line after it keeps its own.
    QTextBlock after = view.document()->begin();
    // Searched by text, because the number of blocks the long line takes depends on the part
    // length.
    while (after.isValid() && !after.text().startsWith(QStringLiteral("let b"))) {
        after = after.next();
    }
    ASSERT_TRUE(after.isValid());
    EXPECT_EQ(colorAt(after.position()), keyword);
    // Block 0 is "let a", so block 1 is the first part of the long line.
    const QTextBlock longPart = view.document()->findBlockByNumber(1);
    for (const QTextBlock& block : { longPart, longPart.next() }) {
        EXPECT_TRUE(block.layout()->formats().isEmpty());
    }

    // A string cut by a break is coloured on both sides of it; nothing is coloured off by the
    // breaks before it.
    const QTextBlock first = after.next();
    ASSERT_TRUE(first.text().startsWith(QStringLiteral("let s")));
    const QTextBlock second = first.next();
    ASSERT_TRUE(plimsworth::FoldedTextDocument::endsInPartBreak(first));
    EXPECT_EQ(colorAt(first.position()), keyword);
    // Offset 8 is the opening quote, so 10 is well inside the string.
    const QColor inString = colorAt(first.position() + 10);
    ASSERT_TRUE(inString.isValid());
    EXPECT_NE(inString, keyword);
    EXPECT_EQ(colorAt(second.position()), inString);
    // A block's length counts its separator, so the last character is at length - 2 and the one
    // before it at length - 3.
    EXPECT_EQ(colorAt(second.position() + second.length() - 3), inString); // the closing quote
    EXPECT_FALSE(colorAt(second.position() + second.length() - 2).isValid()); // ";"
}
