#include "tools/framework/LargeTextEdit.h"

#include "foundation/LongLineFolding.h"
#include "ui-kit/FoldedTextDocument.h"

#include <QLabel>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace brindlet {

LargeTextEdit::LargeTextEdit(QWidget* parent)
    : plimsworth::FoldedTextEdit(parent)
    , m_fill(new IncrementalTextFill(this))
{
    connect(document(), &QTextDocument::contentsChanged, this, &LargeTextEdit::contentsDidChange);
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
    const QString& coming = isFilling() || isShowingPart() ? m_given : this->text();
    if (text.size() == m_length && text == coming) {
        return;
    }
    m_length = text.size();
    m_given = text;
    const plimsworth::LongLineFolding folding(isShowingPart() ? text.left(shownLimit) : text);
    // A long run without a place to break is cut anywhere, not searched for a word boundary.
    setWordWrapMode(folding.isFolded() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_fill->setReadOnly(!m_editable || isShowingPart());
    m_fill->start(
        folding.shown(), {},
        [this] {
            if (!isShowingPart()) {
                m_given.clear(); // the pane holds it now
            }
        },
        folding.breaks());
}

const QString& LargeTextEdit::text() const
{
    return folded().text();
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

void LargeTextEdit::contentsDidChange()
{
    // A text coming in, and a part, are no edits of the user's.
    if (isFilling() || isShowingPart() || m_fill->isEditing()) {
        return;
    }
    m_length = text().size();
    emit edited(text());
}

} // namespace brindlet
