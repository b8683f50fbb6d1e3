/*
 * Runs the same set of user texts through labels, tooltips and menu items and checks that each
 * shows them literally, with no markup or mnemonics read from them.
 */
#include "ui-kit/PlainText.h"

#include "support/PlainTextCheck.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTextDocument>

using plimsworth::PlainText;

namespace {

// Covers tags, bare ampersands and angle brackets, a double space, a line break and an empty text:
// what rich text would interpret or collapse.
const QStringList kUserTexts { QStringLiteral("<b>x</b>"), QStringLiteral("<img src=\"/tmp/pipe\">"),
    QStringLiteral("a < b && c > d"), QStringLiteral("Tom & Jerry"), QStringLiteral("plain"),
    QStringLiteral("<p>two  spaces\nand a line</p>"), QString() };

} // namespace

TEST(PlainTextGui, LabelsShowTheirTextAsItIs)
{
    for (const QString& text : kUserTexts) {
        std::unique_ptr<QLabel> label(PlainText::label(text));
        EXPECT_EQ(label->text(), text);
        EXPECT_FALSE(testsupport::readsMarkup(*label)) << text.toStdString();
        // A label that guessed the format from each text would turn to rich text here.
        label->setText(QStringLiteral("<i>later</i>"));
        EXPECT_FALSE(testsupport::readsMarkup(*label)) << "the format stays for later texts";
    }
}

TEST(PlainTextGui, ToolTipsShowTheirTextAsItIs)
{
    for (const QString& text : kUserTexts) {
        const QString tip = PlainText::toolTip(text);
        // What the tooltip shows: its text, read as rich text when Qt takes it for that.
        QString shown = tip;
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            // The round trip through HTML has to bring back double spaces and line breaks too,
            // which HTML normally folds into one space.
            document.setHtml(tip);
            shown = document.toPlainText();
        }
        EXPECT_EQ(shown, text) << tip.toStdString();
    }
    EXPECT_EQ(PlainText::toolTip(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom & Jerry")) << "no markup: as is";
}

TEST(PlainTextGui, MenuItemsShowTheirTextWithoutMnemonics)
{
    for (const QString& text : kUserTexts) {
        QAction action(PlainText::actionText(text));
        // The shown text, with the mnemonic marks taken out as a menu does.
        EXPECT_EQ(action.iconText(), text) << action.text().toStdString();
    }
    // Each ampersand is doubled on its own, so one becomes two and two become four.
    EXPECT_EQ(PlainText::actionText(QStringLiteral("A&B&&C")), QStringLiteral("A&&B&&&&C"));
}
