/*
 * Adds one button row to the input and output page and connects it to the manager's unescape().
 */
#include "tools/text/ToolUnescapeBackslashView.h"

#include "tools/text/ToolUnescapeBackslashManager.h"

#include <QFormLayout>
#include <QPushButton>

namespace brindlet {

ToolUnescapeBackslashView::ToolUnescapeBackslashView(ToolUnescapeBackslashManager& manager, QWidget* parent)
    : ToolIOPage(manager, parent)
{
    QFormLayout* rows = nullptr;
    // Must come before addRow(), because this call sets the null rows pointer.
    QWidget* box = formRows(rows);
    m_format = new QPushButton(QStringLiteral("Format"));
    // Keeps Enter from pressing the button inside a dialog.
    m_format->setAutoDefault(false);
    rows->addRow(QStringLiteral("Action"), m_format);
    setOptionView(optionForm(QString(), box));
    connect(m_format, &QPushButton::clicked, &manager, &ToolUnescapeBackslashManager::unescape);
}

} // namespace brindlet
