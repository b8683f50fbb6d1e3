/*
 * Lists the groups for the sidebar's tools section and builds the row widget that shows one of
 * them.
 */
#include "tools/catalogue/SidebarToolsSection.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace brindlet {

QList<ToolGroup> SidebarToolsSection::groups()
{
    // The two fixed groups are put in front here; visibleGroups() supplies the rest.
    QList<ToolGroup> rows = { ToolGroup::all(), ToolGroup::favorites() };
    rows.append(ToolGroup::visibleGroups());
    return rows;
}

SidebarToolGroupRow::SidebarToolGroupRow(const ToolGroup& group, QWidget* parent)
    : QWidget(parent)
    , m_group(group)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(this);
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    // The symbol is copied because this lambda runs again after the constructor has returned, when
    // `group` may be gone.
    const auto paintIcon = [icon, symbol = group.symbol()] {
        icon->setPixmap(QPixmap::fromImage(plimsworth::SymbolIcons::image(
            symbol, QSize(16, 16), plimsworth::Color::accentColor().toQColor(), icon->devicePixelRatioF())));
    };
    paintIcon();
    // The image has the accent colour baked in, so it is drawn anew when the appearance changes.
    // With the label as context, the connection ends when the label is destroyed.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, icon, paintIcon);
    row->addWidget(icon);
    row->addWidget(new QLabel(group.name(), this));
    row->addStretch(1);
}

} // namespace brindlet
