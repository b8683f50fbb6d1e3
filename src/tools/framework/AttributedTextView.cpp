#include "tools/framework/AttributedTextView.h"

#include "foundation/Scheduler.h"
#include "tools/framework/IncrementalTextFill.h"
#include "ui-kit/TextStyle.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace brindlet {

AttributedText AttributedText::normalized() const
{
    QTextDocument document;
    fill(document);
    return from(document);
}

namespace {

// The characters of a document with "\n" line breaks.
QString plainString(const QTextDocument& document)
{
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The document always ends with a block separator that is not part of the text.
    raw.truncate(std::max<qsizetype>(0, document.characterCount() - 1));
    return raw;
}

} // namespace

AttributedText AttributedText::from(const QTextDocument& document)
{
    AttributedText text;
    text.string = plainString(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().properties().isEmpty()) {
                continue;
            }
            QTextLayout::FormatRange range;
            range.start = fragment.position();
            range.length = fragment.length();
            range.format = fragment.charFormat();
            if (!text.ranges.isEmpty() && text.ranges.last().format == range.format
                && text.ranges.last().start + text.ranges.last().length == range.start) {
                text.ranges.last().length += range.length;
            } else {
                text.ranges.append(range);
            }
        }
    }
    return text;
}

AttributedText AttributedText::withLineBreaks(plimsworth::LineBreak lineBreak) const
{
    std::vector<qsizetype> offsets;
    AttributedText text { plimsworth::withLineBreaks(string, lineBreak, &offsets), {} };
    for (QTextLayout::FormatRange range : ranges) {
        if (range.length <= 0 || range.start < 0 || range.start + range.length > string.size()) {
            continue;
        }
        const qsizetype start = offsets[std::size_t(range.start)];
        range.length = int(offsets[std::size_t(range.start + range.length)] - start);
        range.start = int(start);
        text.ranges.append(range);
    }
    return text;
}

void AttributedText::fill(QTextDocument& document) const
{
    const AttributedText unix = withLineBreaks(plimsworth::LineBreak::lf);
    document.clear();
    // One change from an empty document: a text view then lays a large text out lazily, instead
    // of laying it all out again for the runs.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.insertText(unix.string);
    unix.applyRanges(document);
    cursor.endEditBlock();
}

void AttributedText::applyRanges(QTextDocument& document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const QTextLayout::FormatRange& range : ranges) {
        if (range.length <= 0 || range.start < 0 || range.start + range.length > string.size()) {
            continue;
        }
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.format);
    }
    cursor.endEditBlock();
}

void AttributedText::restyle(QTextDocument& document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(QTextCharFormat());
    cursor.endEditBlock();
    applyRanges(document);
}

AttributedTextView::AttributedTextView(
    plimsworth::Binding<AttributedText> attributedText, bool isEditable, QWidget* parent)
    : QWidget(parent)
    , m_attributedText(std::move(attributedText))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QPlainTextEdit(this);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(plimsworth::font(plimsworth::TextStyle::body).pointSizeF());
    m_textView->setFont(font);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_textView->setReadOnly(!isEditable);
    m_textView->document()->setDocumentMargin(6);
    layout->addWidget(m_textView);
    m_fill = new IncrementalTextFill(m_textView);
    connect(m_textView, &QPlainTextEdit::textChanged, this, &AttributedTextView::textDidChange);
    reload();
}

void AttributedTextView::reload()
{
    QPointer<AttributedTextView> self(this);
    plimsworth::runOnMainQueue([self] {
        if (self) {
            self->showValue(self->m_attributedText.get());
        }
    });
}

void AttributedTextView::showValue(const AttributedText& bound)
{
    // What is shown (or was typed) already: nothing to do, the selection stays.
    if (!m_fill->isFilling() && bound == m_shown) {
        return;
    }
    m_lineBreak = plimsworth::dominantLineBreak(bound.string).value_or(plimsworth::LineBreak::lf);
    // Other characters: filled (over several turns when long). The same characters: only runs
    // that differ restyle them.
    const bool sameCharacters = !m_fill->isFilling() && m_shown.string == bound.string;
    std::optional<AttributedText> wanted;
    if (sameCharacters) {
        wanted = bound.normalized();
        if (AttributedText::from(*m_textView->document()) == *wanted) {
            m_shown = bound;
            return;
        }
    }
    m_shown = bound;
    // Keep the caret, the selection and the scroll position: new highlights over the same
    // characters are not an edit.
    const QTextCursor before = m_textView->textCursor();
    const int scrolled = m_textView->verticalScrollBar()->value();
    const auto restore = [view = m_textView, anchor = before.anchor(), position = before.position(), scrolled] {
        QTextCursor after(view->document());
        const int end = view->document()->characterCount() - 1;
        after.setPosition(std::min(anchor, end));
        after.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
        view->setTextCursor(after);
        view->verticalScrollBar()->setValue(scrolled);
    };
    m_applying = true;
    if (wanted) {
        wanted->restyle(*m_textView->document());
        restore();
    } else {
        AttributedText unix
            = bound.string.contains(QLatin1Char('\r')) ? bound.withLineBreaks(plimsworth::LineBreak::lf) : bound;
        std::sort(unix.ranges.begin(), unix.ranges.end(),
            [](const QTextLayout::FormatRange& a, const QTextLayout::FormatRange& b) { return a.start < b.start; });
        m_fill->start(std::move(unix.string), std::move(unix.ranges), restore);
    }
    m_applying = false;
}

bool AttributedTextView::isFilling() const
{
    return m_fill->isFilling();
}

void AttributedTextView::textDidChange()
{
    if (m_applying || m_fill->isFilling()) {
        return;
    }
    // The document knows only "\n": the text's own line break goes back in.
    const AttributedText typed = AttributedText::from(*m_textView->document());
    m_shown = m_lineBreak == plimsworth::LineBreak::lf ? typed : typed.withLineBreaks(m_lineBreak);
    m_attributedText.set(m_shown);
}

} // namespace brindlet
