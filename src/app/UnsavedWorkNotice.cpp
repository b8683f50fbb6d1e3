/*
 * Builds a tinted bar with a warning symbol, a bold heading above a wrapped text, and a button,
 * and fills it from the wording functions of UnsavedWorkAlert. The constructor lays out the parts
 * once with empty labels; setWork() then replaces the texts as often as needed without rebuilding
 * anything. The button only forwards to the tryAgain callback, so whoever creates the bar decides
 * what a retry does.
 */
#include "app/UnsavedWorkNotice.h"

#include "app/UnsavedWorkAlert.h"
#include "foundation/Metrics.h"
#include "ui-kit/Color.h"
#include "ui-kit/Image.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

using plimsworth::operator""_sym;

UnsavedWorkNotice::UnsavedWorkNotice(QWidget* parent)
    : QFrame(parent)
    , m_title(new QLabel(this))
    , m_text(new QLabel(this))
    , m_tryAgain(new QPushButton(QStringLiteral("Try Again"), this))
{
    setObjectName(UnsavedWorkAlert::noticeName);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    // The tint set on the Window role below is painted only because the widget fills its own
    // background.
    setAutoFillBackground(true);
    // Never much taller than its lines need, where the layout it sits in has spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    QPalette colors = palette();
    QColor tint = plimsworth::Color::systemYellow().toQColor();
    tint.setAlphaF(0.18F);
    colors.setColor(QPalette::Window, tint);
    setPalette(colors);

    auto* row = new QHBoxLayout(this);
    const int padding = static_cast<int>(plimsworth::Metrics::Spacing::small);
    row->setContentsMargins(padding * 2, padding, padding * 2, padding);
    row->setSpacing(padding * 2);
    row->addWidget(new plimsworth::SymbolView(plimsworth::Image::system("exclamationmark.triangle.fill"_sym),
                       plimsworth::Color::systemYellow(), QSize(18, 18), this),
        0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(padding / 2);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    for (QLabel* label : { m_title, m_text }) {
        label->setTextFormat(Qt::PlainText); // the lines name snippets
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
        column->addWidget(label);
    }
    // The stretch of 1 gives spare width to the texts; the symbol and the button, with 0, get none
    // of it.
    row->addLayout(column, 1);
    // Reached with Tab, never by a click: a click on it leaves the keyboard with the text.
    m_tryAgain->setFocusPolicy(Qt::TabFocus);
    // In a dialog, Return can press an auto-default button; with this off, Return typed elsewhere
    // does not start a retry.
    m_tryAgain->setAutoDefault(false);
    row->addWidget(m_tryAgain, 0, Qt::AlignVCenter);
    // The callback is read at the click, so it may be set after construction; while it is empty a
    // click does nothing.
    connect(m_tryAgain, &QPushButton::clicked, this, [this] {
        if (tryAgain) {
            tryAgain();
        }
    });
}

void UnsavedWorkNotice::setWork(const QStringList& lines, const QString& remedy)
{
    m_lines = lines;
    m_title->setText(UnsavedWorkAlert::noticeTitle(lines));
    m_text->setText(UnsavedWorkAlert::noticeText(lines, remedy));
    // The frame's accessible texts are copies of the labels, so they have to be renewed with each
    // change.
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_text->text());
}

QString UnsavedWorkNotice::title() const
{
    return m_title->text();
}

QString UnsavedWorkNotice::text() const
{
    return m_text->text();
}

} // namespace brindlet
