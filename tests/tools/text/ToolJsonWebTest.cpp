#include "editors/web/AceEditorView.h"
#include "editors/web/EditorView.h"
#include "settings/SectionView.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolJsonView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace brindlet;

namespace {

class ToolJsonPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setInput(QString());
        manager.setOutput(QString());
    }
    ToolJsonManager& manager = ToolJson().manager();
};

TEST_F(ToolJsonPage, ButtonsBeautifyAndMinifyTheInputIntoTheOutput)
{
    std::unique_ptr<QWidget> page(ToolJson().createPage());
    auto* view = qobject_cast<ToolJsonView*>(page.get());
    ASSERT_NE(view, nullptr);
    page->resize(1200, 900);
    page->show();

    EXPECT_EQ(view->beautifyButton()->text(), QStringLiteral("Beautify"));
    EXPECT_EQ(view->minifyButton()->text(), QStringLiteral("Minify"));

    manager.setInput(QStringLiteral(R"({"b":1,"a":"x/y"})"));
    QTest::mouseClick(view->beautifyButton(), Qt::LeftButton);
    EXPECT_EQ(manager.output(), QStringLiteral("{\n  \"a\" : \"x/y\",\n  \"b\" : 1\n}"));
    // The output editor shows the new output.
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->content(), manager.output());

    QTest::mouseClick(view->minifyButton(), Qt::LeftButton);
    EXPECT_EQ(manager.output(), QStringLiteral(R"({"b":1,"a":"x\/y"})"));
    EXPECT_EQ(manager.input(), QStringLiteral(R"({"b":1,"a":"x/y"})"));

    manager.setInput(QString());
    QTest::mouseClick(view->beautifyButton(), Qt::LeftButton);
    EXPECT_TRUE(manager.output().startsWith(QStringLiteral("Unexpected end of input")));
}

TEST_F(ToolJsonPage, BothPanesHighlightJsonAndTheInputOffersPasteAndCopy)
{
    std::unique_ptr<QWidget> page(ToolJson().createPage());
    auto* view = qobject_cast<ToolJsonView*>(page.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ioView()->inputEditor()->editor()->option().language, Language::json);
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->option().language, Language::json);
    EXPECT_NE(view->ioView()->inputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view->ioView()->inputSection()->actionButtons()->copyButton(), nullptr);
    EXPECT_EQ(view->ioView()->outputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view->ioView()->outputSection()->actionButtons()->copyButton(), nullptr);
}

} // namespace
