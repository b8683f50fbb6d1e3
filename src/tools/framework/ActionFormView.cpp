/*
 * Builds a labelled row of push buttons, whose clicks are left to users of buttons().
 */
#include "tools/framework/ActionFormView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace brindlet {

ActionFormView::ActionFormView(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    for (const QString& title : titles) {
        auto* button = new QPushButton(title);
        row->addWidget(button);
        m_buttons.append(button);
    }
    // Takes up the spare width, so the buttons stay together at the row's start.
    row->addStretch(1);
    form->addRow(QStringLiteral("Action"), row);
}

} // namespace brindlet
