/*
 * Builds a row of checkable buttons that look like one control, with an exclusive button group
 * holding the selection. Each button's group id is its index in the titles, and that id is what a
 * click announces and what the lookups take. The colours are written into a style sheet, which is
 * rebuilt each time the appearance changes.
 */
#include "tools/framework/SegmentedPicker.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace brindlet {

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < titles.size(); ++index) {
        auto* segment = new QToolButton(this);
        segment->setText(titles[index]);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QString position = QStringLiteral("middle");
        if (titles.size() == 1) {
            position = QStringLiteral("only");
        } else if (index == 0) {
            position = QStringLiteral("first");
        } else if (index == titles.size() - 1) {
            position = QStringLiteral("last");
        }
        // The style sheet selects on this property to round only the outer corners. It is set
        // before applyStyle() runs, because Qt does not restyle a widget by itself when a property
        // changes later.
        segment->setProperty("segment", position);
        m_group->addButton(segment, index);
        row->addWidget(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // idClicked comes from clicks and not from setChecked(), so setCurrent() does not announce a
    // choice and cannot loop back through the owner.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::chosen);
    applyStyle();
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &SegmentedPicker::applyStyle);
}

int SegmentedPicker::current() const
{
    // QButtonGroup gives -1 while no segment is checked, which is the state after construction
    // until setCurrent() or a click.
    return m_group->checkedId();
}

void SegmentedPicker::setCurrent(int index)
{
    // An index without a segment finds no button and leaves the selection as it was.
    if (QAbstractButton* segment = m_group->button(index)) {
        segment->setChecked(true);
    }
}

QAbstractButton* SegmentedPicker::segment(int index) const
{
    return m_group->button(index);
}

int SegmentedPicker::count() const
{
    return static_cast<int>(m_group->buttons().size());
}

void SegmentedPicker::applyStyle()
{
    const QString border = plimsworth::Color::separator().toQColor().name(QColor::HexArgb);
    const QString background = plimsworth::Color::controlBackground().toQColor().name(QColor::HexArgb);
    const QString text = plimsworth::Color::label().toQColor().name(QColor::HexArgb);
    const QString accent = plimsworth::Color::accentColor().toQColor().name(QColor::HexArgb);
    // Every segment but the last drops its right border, so that neighbours share a single line
    // instead of drawing two.
    setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; padding: 4px 14px; "
                                 "border-radius: 0px; }"
                                 "QToolButton[segment=\"first\"] { border-top-left-radius: 6px; "
                                 "border-bottom-left-radius: 6px; border-right: none; }"
                                 "QToolButton[segment=\"middle\"] { border-right: none; }"
                                 "QToolButton[segment=\"last\"] { border-top-right-radius: 6px; "
                                 "border-bottom-right-radius: 6px; }"
                                 "QToolButton[segment=\"only\"] { border-radius: 6px; }"
                                 "QToolButton:checked { background: %4; color: white; border-color: %4; }")
                      .arg(background, text, border, accent));
}

} // namespace brindlet
