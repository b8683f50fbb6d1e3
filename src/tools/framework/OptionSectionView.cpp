#include "tools/framework/OptionSectionView.h"

#include "settings/SectionHeaderStyle.h"
#include "ui-kit/TextLabel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brindlet {

OptionSectionView::OptionSectionView(const QString& header, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new QHBoxLayout;
    m_header = Text::sectionHeader(header, this);
    m_header->setVisible(!header.isEmpty());
    title->addWidget(m_header);
    title->addStretch(1);
    column->addLayout(title);

    m_box = new QGroupBox(this);
    auto* inside = new QVBoxLayout(m_box);
    // Content that expands horizontally (a flow of buttons) takes the box's width; other content
    // keeps its size at the leading edge.
    const bool fills = content != nullptr && (content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
    if (!fills) {
        inside->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (content != nullptr) {
        inside->addWidget(content, 0, fills ? Qt::Alignment() : Qt::Alignment(Qt::AlignLeft));
    }
    column->addWidget(m_box);
}

} // namespace brindlet
