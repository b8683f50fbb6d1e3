#include "settings/SectionView.h"
#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ToolIOView.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace brindlet;
using plimsworth::Binding;

namespace {

struct Texts {
    QString input;
    QString output;
};

TEST(ToolIOView, EmptyPanesWithPasteAndCopyOnInputAndCopyOnOutput)
{
    Texts texts;
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), new QWidget);
    EXPECT_EQ(view.inputEditor()->toPlainText(), QString());
    EXPECT_EQ(view.outputEditor()->toPlainText(), QString());
    EXPECT_EQ(view.inputSection()->headerLabel()->text(), QStringLiteral("Input"));
    EXPECT_EQ(view.outputSection()->headerLabel()->text(), QStringLiteral("Output"));
    EXPECT_NE(view.inputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view.inputSection()->actionButtons()->copyButton(), nullptr);
    EXPECT_EQ(view.outputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view.outputSection()->actionButtons()->copyButton(), nullptr);
}

TEST(ToolIOView, TypingWritesTheInputAndNeverTheOutput)
{
    Texts texts { QString(), QStringLiteral("computed") };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    view.show();
    EXPECT_EQ(view.outputEditor()->toPlainText(), QStringLiteral("computed"));

    QTest::keyClicks(view.inputEditor(), QStringLiteral("abc"));
    EXPECT_EQ(texts.input, QStringLiteral("abc"));

    QTest::keyClicks(view.outputEditor(), QStringLiteral("typed"));
    EXPECT_EQ(texts.output, QStringLiteral("computed"));
    EXPECT_EQ(view.outputEditor()->toPlainText(), QStringLiteral("computed"));

    // A new output in the model shows after reload; the input keeps its caret.
    texts.output = QStringLiteral("new");
    view.reload();
    EXPECT_EQ(view.outputEditor()->toPlainText(), QStringLiteral("new"));
    EXPECT_EQ(view.inputEditor()->textCursor().position(), 3);
}

TEST(ToolIOView, PasteFillsTheInputAndCopyTakesTheCurrentOutput)
{
    Texts texts { QStringLiteral("old"), QStringLiteral("result") };
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("from clipboard"));
    view.inputSection()->actionButtons()->pasteFromClipboard();
    EXPECT_EQ(texts.input, QStringLiteral("from clipboard"));
    EXPECT_EQ(view.inputEditor()->toPlainText(), QStringLiteral("from clipboard"));

    texts.output = QStringLiteral("later result");
    view.outputSection()->actionButtons()->copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("later result"));
}

TEST(ToolIOView, PaneRowStaysBetween400And800PointsAndThePageScrolls)
{
    Texts texts;
    auto* options = new QWidget;
    options->setMinimumHeight(300);
    ToolIOView view(Binding<QString>::to(texts.input), Binding<QString>::to(texts.output), options);
    view.resize(900, 2000);
    view.show();
    QCoreApplication::processEvents();
    // The row's own padding comes on top of the panes' 800 points.
    EXPECT_LE(view.paneRow()->height(), 800 + 60);
    EXPECT_GE(view.paneRow()->height(), 800);

    view.resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(view.paneRow()->height(), 400);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
}

TEST(OptionSectionView, TitleAboveABoxHoldingTheContent)
{
    auto* content = new QWidget;
    OptionSectionView view(QStringLiteral("Result"), content);
    EXPECT_EQ(view.headerLabel()->text(), QStringLiteral("Result"));
    EXPECT_EQ(content->parentWidget(), view.box());
    EXPECT_TRUE(view.box()->title().isEmpty());
}

} // namespace
