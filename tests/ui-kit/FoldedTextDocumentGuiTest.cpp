// A document that shows long lines in parts: every edit, undo and redo reaches the text, and the
// breaks between parts never become line breaks of it.
#include "ui-kit/FoldedTextDocument.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <vector>

using namespace plimsworth;

namespace {

constexpr int part = int(LongLineFolding::partLength);

// The text read from the document itself: its blocks, joined by a line break unless they are
// parts of one line.
QString readBack(const QTextDocument& document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        text += block.text();
        if (block.next().isValid() && !FoldedTextDocument::endsInPartBreak(block)) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace

TEST(FoldedTextDocumentGuiTest, EditsUndoneAndRedoneKeepTheTextExact)
{
    QTextDocument document;
    FoldedTextDocument folded(&document);
    const QString line = QString(part, u'a') + QString(part, u'b') + QString(part, u'c') + QStringLiteral("d");
    folded.setText(QStringLiteral("top\r\n") + line + QStringLiteral("\r\nend"));
    EXPECT_EQ(document.blockCount(), 6);
    EXPECT_EQ(folded.text(), QStringLiteral("top\n") + line + QStringLiteral("\nend"));

    const auto at = [&](int position, int anchor = -1) {
        QTextCursor cursor(&document);
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        return cursor;
    };
    const int firstBreak = 4 + part;
    // Edits made straight on the document, as the platform's keys, drag and drop and input
    // methods make them; each followed by what the text must be.
    const std::vector<std::function<void()>> edits = {
        [&] { at(firstBreak + 3, firstBreak - 3).removeSelectedText(); }, // across a break
        [&] { at(firstBreak - 3).insertText(QStringLiteral("x\ny")); }, // a line break typed
        [&] { at(firstBreak + part - 1, firstBreak - 1).removeSelectedText(); }, // a whole part, breaks around it
        [&] { at(0, 4).insertText(QStringLiteral("TOP")); },
        [&] {
            QTextCursor cursor = at(document.characterCount() - 1, 0);
            folded.insert(cursor, QStringLiteral("all new\n") + QString(part + 5, u'z'));
        },
    };
    std::vector<QString> history { folded.text() };
    for (const auto& edit : edits) {
        edit();
        EXPECT_EQ(folded.text(), readBack(document));
        EXPECT_EQ(FoldedTextDocument::foldingOf(document).text(), folded.text());
        history.push_back(folded.text());
    }
    EXPECT_EQ(history[1], QStringLiteral("top\n") + line.left(part - 3) + line.mid(part + 2) + QStringLiteral("\nend"));
    // Back to the start and forward again, one step at a time.
    for (size_t step = history.size() - 1; step > 0; --step) {
        document.undo();
        EXPECT_EQ(folded.text(), history[step - 1]) << "undo to " << step - 1;
        EXPECT_EQ(folded.text(), readBack(document));
    }
    for (size_t step = 1; step < history.size(); ++step) {
        document.redo();
        EXPECT_EQ(folded.text(), history[step]) << "redo to " << step;
    }
}

TEST(FoldedTextDocumentGuiTest, ADocumentFollowedLateIsTakenAsItIs)
{
    QTextDocument document;
    document.documentLayout();
    const QString text = QStringLiteral("a\n") + QString(3 * part, u'x');
    QTextCursor(&document).insertText(text);
    FoldedTextDocument folded(&document);
    EXPECT_FALSE(folded.isFolded()); // its long line is one block: no parts to map
    QTextCursor cursor(&document);
    cursor.setPosition(2 + 2 * part);
    folded.insert(cursor, QStringLiteral("!"));
    EXPECT_EQ(folded.text(), QString(text).insert(2 + 2 * part, u'!'));
}

TEST(FoldedTextDocumentGuiTest, TextPutInAnEmptyPartIsText)
{
    // An empty part between two breaks: what is put there takes the plain format, so a line
    // break put in with it stays a line break.
    QTextDocument document;
    FoldedTextDocument folded(&document);
    const QString line = QString(part, u'a') + QString(part, u'b') + QStringLiteral("c");
    folded.setText(line);
    QTextCursor cursor(&document);
    cursor.setPosition(part + 1);
    cursor.setPosition(2 * part + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(folded.text(), QString(part, u'a') + QStringLiteral("c"));
    folded.insert(cursor, QStringLiteral("1\n2"));
    EXPECT_EQ(folded.text(), QString(part, u'a') + QStringLiteral("1\n2c"));
    EXPECT_EQ(readBack(document), folded.text());
}
