#include "tools/text/ToolFormatSQLView.h"

#include "tools/text/ToolFormatSQLManager.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace brindlet {

ToolFormatSQLView::ToolFormatSQLView(ToolFormatSQLManager& manager, QWidget* parent)
    : ToolIOPage(manager, parent)
{
    // The page's toolbar: flexible space, then "Format".
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    row->setContentsMargins(padding, padding, padding, 0);
    row->addStretch(1);
    m_format = new QPushButton(QStringLiteral("Format"), bar);
    m_format->setAutoDefault(false);
    m_format->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    m_format->setToolTip(QStringLiteral("Format (Ctrl+Return)"));
    row->addWidget(m_format);
    static_cast<QBoxLayout*>(layout())->insertWidget(0, bar);

    connect(m_format, &QPushButton::clicked, &manager, [model = &manager] { model->format(); });
}

} // namespace brindlet
