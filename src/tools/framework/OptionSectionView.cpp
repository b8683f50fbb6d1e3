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
    title->addWidget(m_header);
    title->addStretch(1);
    column->addLayout(title);

    m_box = new QGroupBox(this);
    auto* inside = new QVBoxLayout(m_box);
    inside->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (content != nullptr) {
        inside->addWidget(content, 0, Qt::AlignLeft);
    }
    column->addWidget(m_box);
}

} // namespace brindlet
