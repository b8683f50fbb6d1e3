#include "ui-kit/FoldedTextDocument.h"

#include "foundation/FutureHelpers.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

#include <algorithm>

namespace plimsworth {

namespace {

// The property that marks a block break as a break between parts of one line.
constexpr int partBreakProperty = QTextFormat::UserProperty + 0x4c4c;
// Texts from this size on keep memory ready for their next copy; an edit up to spareEditLength
// units (typing, not a text going in) asks for it, with room for spareMargin units more.
constexpr qsizetype spareFrom = 1024 * 1024;
constexpr qsizetype spareEditLength = 4096;
constexpr qsizetype spareMargin = 64 * 1024;

} // namespace

FoldedTextDocument::FoldedTextDocument(QTextDocument* document)
    : QObject(document)
    , m_document(document)
    , m_folding(foldingOf(*document))
    , m_revision(document->revision())
{
    // A document reports its changes only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &FoldedTextDocument::contentsDidChange);
}

bool FoldedTextDocument::endsInPartBreak(const QTextBlock& block)
{
    // A block's own character format is that of the break before it.
    const QTextBlock next = block.next();
    return next.isValid() && next.charFormat().hasProperty(partBreakProperty);
}

QTextCharFormat FoldedTextDocument::partBreakFormat()
{
    QTextCharFormat format;
    format.setProperty(partBreakProperty, true);
    return format;
}

LongLineFolding FoldedTextDocument::foldingOf(const QTextDocument& document)
{
    QString shown;
    shown.reserve(document.characterCount());
    std::vector<qsizetype> breaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        shown += block.text();
        if (block.next().isValid()) {
            if (endsInPartBreak(block)) {
                breaks.push_back(shown.size());
            }
            shown += QLatin1Char('\n');
        }
    }
    return LongLineFolding::ofShown(std::move(shown), std::move(breaks));
}

std::vector<qsizetype> FoldedTextDocument::partBreaksIn(const QTextDocument& document, int position, int length)
{
    std::vector<qsizetype> breaks;
    const qsizetype end = qsizetype(position) + length;
    for (QTextBlock block = document.findBlock(position); block.isValid(); block = block.next()) {
        const qsizetype separator = block.position() + block.length() - 1;
        if (separator >= end) {
            break;
        }
        if (separator >= position && endsInPartBreak(block)) {
            breaks.push_back(separator - position);
        }
    }
    return breaks;
}

bool FoldedTextDocument::stepOverPartBreak(QTextCursor& cursor, bool forward)
{
    if (cursor.hasSelection()) {
        return false;
    }
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    if (forward && position == block.position() + block.length() - 1 && endsInPartBreak(block)) {
        cursor.setPosition(position + 1);
        return true;
    }
    if (!forward && position == block.position() && endsInPartBreak(block.previous())) {
        cursor.setPosition(position - 1);
        return true;
    }
    return false;
}

void FoldedTextDocument::setText(const QString& text)
{
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    insertFolded(cursor, LongLineFolding(text), QTextCharFormat());
    cursor.endEditBlock();
}

void FoldedTextDocument::insert(QTextCursor& cursor, const QString& text)
{
    // The format of the characters around the cursor (a coloured pane's run goes on over what is
    // typed in it), without a break's mark.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(partBreakProperty);
    if (text.size() <= LongLineFolding::partLength) {
        cursor.insertText(text, format);
        return;
    }
    cursor.beginEditBlock();
    insertFolded(cursor, LongLineFolding(text), format);
    cursor.endEditBlock();
}

void FoldedTextDocument::insertFolded(QTextCursor& cursor, const LongLineFolding& folded, const QTextCharFormat& format)
{
    const QString& shown = folded.shown();
    qsizetype from = 0;
    for (const qsizetype position : folded.breaks()) {
        cursor.insertText(shown.mid(from, position - from), format);
        cursor.insertText(QStringLiteral("\n"), partBreakFormat());
        from = position + 1;
    }
    if (from < shown.size() || shown.isEmpty()) {
        cursor.insertText(shown.mid(from), format);
    }
}

void FoldedTextDocument::contentsDidChange(int position, int removed, int added)
{
    // Formats only (a highlighter's redraw) leave the revision; clearing the document may too.
    if (m_document->revision() == m_revision && m_document->characterCount() - 1 == m_folding.shown().size()) {
        return;
    }
    m_revision = m_document->revision();
    // The document may count its closing separator in both numbers; what it holds now decides.
    const qsizetype before = m_folding.shown().size();
    const qsizetype now = m_document->characterCount() - 1;
    removed = int(std::clamp<qsizetype>(removed, 0, before - position));
    added = int(now - before + removed);
    if (added < 0 || position < 0) {
        // Not an edit that can be followed: read the document as it is now.
        TextEdit edit { 0, m_folding.text(), 0, 0, now };
        m_folding = foldingOf(*m_document);
        edit.added = m_folding.text().size();
        emit textEdited(edit);
        return;
    }
    QTextCursor range(m_document);
    range.setPosition(position);
    range.setPosition(position + added, QTextCursor::KeepAnchor);
    // The breaks among what came in: after an undo, those the edit undone had taken away.
    const std::vector<qsizetype> breaks = partBreaksIn(*m_document, position, added);
    const qsizetype from = m_folding.textPosition(position);
    const qsizetype to = m_folding.textPosition(position + removed);
    // Nothing removed is no copy of the text: a text appended to would otherwise be held here (an
    // empty text's whole is itself) and copied by the edit rather than written in place.
    TextEdit edit { from, to > from ? m_folding.text().mid(from, to - from) : QString(),
        added - qsizetype(breaks.size()), position, added };
    m_folding.edit(position, removed, range.selectedText(), breaks);
    if (removed + added <= spareEditLength) {
        prepareSpare();
    }
    emit textEdited(edit);
}

void FoldedTextDocument::prepareSpare()
{
    const qsizetype capacity = m_folding.text().size() + spareMargin;
    if (m_preparingSpare || m_folding.hasSpare() || capacity < spareFrom) {
        return;
    }
    m_preparingSpare = true;
    runThenOnLaterTurn(
        QThreadPool::globalInstance(), this,
        [capacity] {
            QString spare(capacity, Qt::Uninitialized);
            std::fill_n(spare.data(), capacity, QChar()); // its pages touched here, off the main thread
            return spare;
        },
        [this](QString spare) {
            m_preparingSpare = false;
            m_folding.setSpare(std::move(spare));
        });
}

} // namespace plimsworth
