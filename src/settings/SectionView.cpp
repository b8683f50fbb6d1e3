/*
 * Stacks a header row over the content, with a stretch between title and buttons that pushes the
 * buttons to the trailing end.
 */
#include "settings/SectionView.h"

#include "settings/SectionHeaderStyle.h"
#include "ui-kit/TextLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brindlet {

SectionView::SectionView(const QString& header, std::optional<ActionButtons::CopySource> copy,
    std::optional<plimsworth::Binding<QString>> paste, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    m_header = Text::sectionHeader(header, this);
    m_header->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addWidget(m_header, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Both optionals are moved from here on, so nothing below may read them.
    m_buttons = new ActionButtons(std::move(copy), std::move(paste), this);
    row->addWidget(m_buttons, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // The content may be null, which leaves the header row alone. Otherwise this block becomes its
    // parent and so owns it, and the stretch of 1 gives it the spare height.
    if (m_content) {
        m_content->setParent(this);
        column->addWidget(m_content, 1);
    }
}

} // namespace brindlet
