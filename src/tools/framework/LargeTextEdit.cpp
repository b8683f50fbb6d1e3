#include "tools/framework/LargeTextEdit.h"

#include "foundation/FutureHelpers.h"
#include "foundation/LongLineFolding.h"
#include "tools/framework/BackgroundRelease.h"
#include "ui-kit/FoldedTextDocument.h"

#include <QLabel>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>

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
    const quint64 generation = ++m_foldings;
    const QString shown = isShowingPart() ? text.left(shownLimit) : text;
    if (shown.size() < IncrementalTextFill::threshold) {
        m_folding = false;
        fill(plimsworth::LongLineFolding(shown));
        return;
    }
    // A long text is cut into parts on a background thread (a copy of megabytes into fresh memory,
    // which held the window for a tenth of a second and more); the pane is read-only and filling
    // meanwhile, and a newer text makes this one's parts go unused.
    m_folding = true;
    m_fill->setReadOnly(true); // also once a fill under way ends
    setReadOnly(true);
    using Folding = std::shared_ptr<const plimsworth::LongLineFolding>;
    plimsworth::runThenOnLaterTurn(
        QThreadPool::globalInstance(), this,
        [shown] { return std::make_shared<const plimsworth::LongLineFolding>(shown); },
        [this, generation](Folding folding) {
            if (generation != m_foldings) {
                BackgroundRelease::release(std::move(folding));
                return;
            }
            // A step of its own, so that panes given texts at once still take turns.
            m_steps.start([this, folding = std::move(folding), generation]() mutable {
                if (generation == m_foldings) {
                    m_folding = false;
                    fill(*folding);
                }
                BackgroundRelease::release(std::move(folding));
                return false;
            });
        });
}

void LargeTextEdit::fill(const plimsworth::LongLineFolding& folding)
{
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
    if (!m_folding) {
        m_fill->setReadOnly(!m_editable || isShowingPart());
    }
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
