#include "tools/framework/LargeTextEdit.h"

#include "ui-kit/FoldedTextDocument.h"

#include <QLabel>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace brindlet {

LargeTextEdit::LargeTextEdit(QWidget* parent)
    : plimsworth::FoldedTextEdit(m_folding, parent)
    , m_fill(new IncrementalTextFill(this))
{
    connect(document(), &QTextDocument::contentsChange, this, &LargeTextEdit::contentsDidChange);
}

QWidget* LargeTextEdit::paneWithNotice(LargeTextEdit* editor, QLabel*& notice)
{
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(editor, 1);
    notice = new QLabel;
    notice->setWordWrap(true);
    notice->setTextFormat(Qt::PlainText);
    notice->hide();
    column->addWidget(notice);
    return pane;
}

void LargeTextEdit::showText(const QString& text, QLabel& notice)
{
    showText(text);
    notice.setText(this->notice());
    notice.setVisible(isShowingPart());
}

void LargeTextEdit::showText(const QString& text)
{
    const QString& shownText = isShowingPart() ? m_whole : m_folding.text();
    if (text.size() == m_length && text == shownText) {
        return;
    }
    m_length = text.size();
    m_whole = isShowingPart() ? text : QString();
    m_folding = plimsworth::LongLineFolding(isShowingPart() ? text.left(shownLimit) : text);
    // A long run without a place to break is cut anywhere, not searched for a word boundary.
    setWordWrapMode(m_folding.isFolded() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_fill->setReadOnly(!m_editable || isShowingPart());
    m_applying = true;
    m_fill->start(m_folding.shown(), {}, {}, m_folding.breaks());
    m_applying = false;
}

QString LargeTextEdit::notice() const
{
    if (!isShowingPart()) {
        return {};
    }
    return QStringLiteral("Showing the first %1 of %2 characters; Copy takes all of them.")
        .arg(QLocale().toString(shownLimit), QLocale().toString(m_length));
}

void LargeTextEdit::setEditable(bool editable)
{
    m_editable = editable;
    m_fill->setReadOnly(!m_editable || isShowingPart());
}

void LargeTextEdit::contentsDidChange(int position, int removed, int added)
{
    if (m_applying || isFilling() || isShowingPart()) {
        return;
    }
    plimsworth::FoldedTextDocument::followEdit(m_folding, *document(), position, removed, added);
    m_length = m_folding.text().size();
    emit edited(m_folding.text());
}

} // namespace brindlet
