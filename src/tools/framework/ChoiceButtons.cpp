/*
 * Builds a row of styled push buttons and marks the one at m_current. A click only emits chosen();
 * the highlight moves when setCurrent() is called. Style sheets hold fixed colour strings, so
 * applyStyles() writes them afresh at construction, after a new choice and when the appearance
 * changes.
 */
#include "tools/framework/ChoiceButtons.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/FlowLayout.h"

#include <QPushButton>

namespace brindlet {

namespace {

// Large control size: a taller button with more room around its title.
QString buttonStyle(bool prominent)
{
    const QColor background
        = prominent ? plimsworth::Color::accentColor().toQColor() : plimsworth::Color::controlBackground().toQColor();
    // A prominent button keeps a border in its fill colour, so changing the choice leaves the
    // button's size as it was.
    const QColor border = prominent ? background : plimsworth::Color::separator().toQColor();
    const QColor text = prominent ? QColor(Qt::white) : plimsworth::Color::label().toQColor();
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                          "padding: 5px 14px; min-height: 20px; }"
                          "QPushButton:pressed { background: %4; }")
        .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb), border.name(QColor::HexArgb),
            background.darker(115).name(QColor::HexArgb));
}

} // namespace

ChoiceButtons::ChoiceButtons(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    auto* flow = new plimsworth::FlowLayout(Qt::AlignLeft | Qt::AlignVCenter, 8.0, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new QPushButton(titles[index], this);
        // Otherwise Enter in a dialog could press a choice that merely has focus.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, index] { emit chosen(index); });
        flow->addWidget(button);
        m_buttons << button;
    }
    applyStyles();
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &ChoiceButtons::applyStyles);
}

void ChoiceButtons::setCurrent(int index)
{
    // Repeated calls cost no restyling. An index that matches no button, such as the initial -1,
    // leaves none prominent.
    if (index == m_current) {
        return;
    }
    m_current = index;
    applyStyles();
}

void ChoiceButtons::applyStyles()
{
    for (int index = 0; index < m_buttons.size(); ++index) {
        m_buttons[index]->setStyleSheet(buttonStyle(index == m_current));
    }
}

} // namespace brindlet
