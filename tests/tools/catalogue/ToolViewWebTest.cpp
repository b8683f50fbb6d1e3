/*
 * Checks how a tool is turned into the page that works on it. The router picks the page by the
 * tool's C++ type and hands it to the caller, who owns it; a type it does not know gets an empty
 * widget, not null. The titled view wraps the same choice of page.
 */
#include "tools/catalogue/ToolView.h"
#include "tools/text/ToolCalculator.h"
#include "tools/text/ToolDateTime.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolJsonView.h"

#include <gtest/gtest.h>

#include <QLayout>

#include <memory>

using namespace brindlet;

namespace {

class NotACatalogueTool final : public StoredTool {
public:
    NotACatalogueTool()
        : StoredTool(QStringLiteral("JSON"), QStringLiteral("Beautify and minify JSON"), QStringLiteral("curlybraces"),
            { ToolGroup::formatter() })
    {
    }
};

TEST(ToolView, RoutesEachToolToItsOwnPage)
{
    std::unique_ptr<QWidget> json(ToolView::content(ToolJson()));
    EXPECT_NE(qobject_cast<ToolJsonView*>(json.get()), nullptr);

    // Every catalogue tool has a page.
    for (const AnyTool& tool : AnyTool::all()) {
        std::unique_ptr<QWidget> page(ToolView::content(tool.tool()));
        EXPECT_NE(page, nullptr) << tool.tool().name().toStdString();
    }
}

TEST(ToolView, CalculatorIsPaddedAndDateTimeIsNot)
{
    std::unique_ptr<QWidget> calculator(ToolView::content(ToolCalculator()));
    ASSERT_NE(calculator->layout(), nullptr);
    const QMargins margins = calculator->layout()->contentsMargins();
    EXPECT_GT(margins.left(), 0);
    EXPECT_GT(margins.top(), 0);

    std::unique_ptr<QWidget> dateTime(ToolView::content(ToolDateTime()));
    // A page without padding may have no layout or one with zero margins; both pass.
    EXPECT_TRUE(dateTime->layout() == nullptr || dateTime->layout()->contentsMargins().isNull());
}

TEST(ToolView, AnUnknownToolTypeGivesAnEmptyPage)
{
    // Same values as the JSON tool, another type: the router goes by type.
    std::unique_ptr<QWidget> page(ToolView::content(NotACatalogueTool()));
    EXPECT_EQ(qobject_cast<ToolJsonView*>(page.get()), nullptr);
    EXPECT_TRUE(page->children().isEmpty());
}

TEST(ToolView, IsTitledWithTheToolsName)
{
    // The braces matter: with parentheses this line would declare a function and not a view.
    ToolView view { AnyTool(ToolJson()) };
    EXPECT_EQ(view.windowTitle(), QStringLiteral("JSON"));
    EXPECT_NE(qobject_cast<ToolJsonView*>(view.content()), nullptr);
}

} // namespace
