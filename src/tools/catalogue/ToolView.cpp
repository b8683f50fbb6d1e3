#include "tools/catalogue/ToolView.h"

#include "tools/diff/ToolDiff.h"
#include "tools/generators/ToolGenerateAssetCatalog.h"
#include "tools/generators/ToolGenerateModel.h"
#include "tools/image/ToolColorPicker.h"
#include "tools/image/ToolQRCode.h"
#include "tools/network/ToolIPLookup.h"
#include "tools/text/ToolBase64.h"
#include "tools/text/ToolCalculator.h"
#include "tools/text/ToolDateTime.h"
#include "tools/text/ToolFormatSQL.h"
#include "tools/text/ToolFormatText.h"
#include "tools/text/ToolHash.h"
#include "tools/text/ToolJWT.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolNumberBase.h"
#include "tools/text/ToolRegex.h"
#include "tools/text/ToolTextCase.h"
#include "tools/text/ToolURL.h"
#include "tools/text/ToolUnescapeBackslash.h"
#include "tools/text/ToolWordCount.h"
#include "tools/text/ToolXml.h"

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
    layout->addWidget(page);
    return frame;
}

template <class T> bool build(const Tool& tool, QWidget*& page)
{
    if (page == nullptr && dynamic_cast<const T*>(&tool) != nullptr) {
        page = T().createPage();
        return true;
    }
    return false;
}

} // namespace

QWidget* ToolView::content(const Tool& tool)
{
    QWidget* page = nullptr;
    // The first type that matches, in this order, builds the page.
    build<ToolTextCase>(tool, page) || build<ToolBase64>(tool, page) || build<ToolURL>(tool, page)
        || build<ToolHash>(tool, page) || build<ToolNumberBase>(tool, page) || build<ToolGenerateModel>(tool, page)
        || build<ToolJson>(tool, page) || build<ToolIPLookup>(tool, page) || build<ToolFormatText>(tool, page)
        || build<ToolFormatSQL>(tool, page) || build<ToolRegex>(tool, page) || build<ToolQRCode>(tool, page)
        || build<ToolDateTime>(tool, page) || build<ToolCalculator>(tool, page) || build<ToolColorPicker>(tool, page)
        || build<ToolJWT>(tool, page) || build<ToolWordCount>(tool, page) || build<ToolUnescapeBackslash>(tool, page)
        || build<ToolGenerateAssetCatalog>(tool, page) || build<ToolXml>(tool, page) || build<ToolDiff>(tool, page);
    if (page == nullptr) {
        return new QWidget;
    }
    if (dynamic_cast<const ToolCalculator*>(&tool) || dynamic_cast<const ToolJWT*>(&tool)
        || dynamic_cast<const ToolGenerateAssetCatalog*>(&tool)) {
        return padded(page);
    }
    return page;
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
