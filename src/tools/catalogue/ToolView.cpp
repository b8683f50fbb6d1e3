/*
 * Builds a tool's page from its row in the tool table, wrapping it in a frame with the style's
 * layout margins when the row asks for standard padding. The view's own layout has no margins, so
 * that frame is the only padding added here.
 */
#include "tools/catalogue/ToolView.h"

#include "tools/catalogue/ToolTable.h"

#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

QWidget* padded(QWidget* page)
{
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    const QStyle* style = frame->style();
    layout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin),
        style->pixelMetric(QStyle::PM_LayoutTopMargin), style->pixelMetric(QStyle::PM_LayoutRightMargin),
        style->pixelMetric(QStyle::PM_LayoutBottomMargin));
    // Adding the page to the layout makes the frame its parent, so whoever owns the returned frame
    // owns the page too.
    layout->addWidget(page);
    return frame;
}

} // namespace

QWidget* ToolView::content(const Tool& tool)
{
    const ToolTableRow* row = ToolTable::row(tool);
    if (row == nullptr) {
        return new QWidget;
    }
    QWidget* page = row->createPage();
    return row->padding == ToolPadding::standard ? padded(page) : page;
}

ToolView::ToolView(const AnyTool& tool, QWidget* parent)
    : QWidget(parent)
    , m_tool(tool)
{
    setWindowTitle(tool.isNull() ? QString() : tool.tool().name());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = tool.isNull() ? new QWidget : content(tool.tool());
    layout->addWidget(m_content);
}

} // namespace brindlet
