/*
 * Exercises a pair of copy and paste buttons and the section header that carries them, on real
 * widgets and the application's clipboard. Each button exists only when its half is supplied: a
 * function that returns the text to copy, or a binding to the string that a paste overwrites. The
 * clipboard is shared by the tests, so each one puts its own content there before it checks a
 * result. The copy path ends in a toast, which is read from the shared toaster after the main
 * queue has been drained.
 */
#include "settings/ActionButtons.h"
#include "settings/SectionView.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

using namespace brindlet;
using plimsworth::Binding;

namespace {

TEST(ActionButtons, ShowOnlyTheButtonsGiven)
{
    QString target;
    const struct {
        bool copy;
        bool paste;
    } cases[] = { { true, true }, { true, false }, { false, true }, { false, false } };
    // All four combinations run, so a missing half must give a null button without affecting the
    // other: { true, false } expects a copy button and a null paste button.
    for (const auto& c : cases) {
        ActionButtons buttons(
            c.copy ? std::optional<ActionButtons::CopySource>([] { return QString(); }) : std::nullopt,
            c.paste ? std::optional<Binding<QString>>(Binding<QString>::to(target)) : std::nullopt);
        EXPECT_EQ(buttons.copyButton() != nullptr, c.copy);
        EXPECT_EQ(buttons.pasteButton() != nullptr, c.paste);
        if (c.copy) {
            EXPECT_EQ(buttons.copyButton()->text(), QStringLiteral("Copy"));
            EXPECT_EQ(buttons.copyButton()->toolTip(), QStringLiteral("Copy"));
        }
        if (c.paste) {
            EXPECT_EQ(buttons.pasteButton()->text(), QStringLiteral("Paste"));
            EXPECT_EQ(buttons.pasteButton()->toolTip(), QStringLiteral("Paste from clipboard"));
        }
        if (c.copy && c.paste) {
            // Paste comes first.
            buttons.show();
            // Positions mean something only after show(), which makes Qt lay out the children;
            // before that both x values could be equal.
            EXPECT_LT(buttons.pasteButton()->x(), buttons.copyButton()->x());
        }
    }
}

TEST(ActionButtons, PasteReplacesTheTextUnlessTheClipboardHoldsNone)
{
    QString target = QStringLiteral("before");
    ActionButtons buttons(std::nullopt, Binding<QString>::to(target));

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::mouseClick(buttons.pasteButton(), Qt::LeftButton);
    EXPECT_EQ(target, QStringLiteral("pasted"));

    // An image and no text: nothing changes.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(image);
    buttons.pasteFromClipboard();
    EXPECT_EQ(target, QStringLiteral("pasted"));

    QGuiApplication::clipboard()->clear();
    buttons.pasteFromClipboard();
    EXPECT_EQ(target, QStringLiteral("pasted"));
}

TEST(ActionButtons, CopyPutsTheCurrentTextOnTheClipboardAndShowsCopied)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QString source = QStringLiteral("first");
    ActionButtons buttons([&source] { return source; }, std::nullopt);

    // Changed after the buttons were built: the lambda captures source by reference, so finding
    // "current" rather than "first" shows that the text is fetched at the click.
    source = QStringLiteral("current");
    QTest::mouseClick(buttons.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("current"));
    testsupport::drainMainQueue();
    const auto& toast = plimsworth::Toaster::shared().toast();
    ASSERT_TRUE(toast.has_value());
    const auto* banner = std::get_if<plimsworth::Toaster::Banner>(&*toast);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title, QStringLiteral("Copied"));
    EXPECT_FALSE(banner->subtitle.has_value());
    ASSERT_TRUE(banner->image.has_value());
    EXPECT_EQ(banner->image->systemName(), QStringLiteral("doc.on.doc"));

    // An empty text still replaces what the clipboard held.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    QGuiApplication::clipboard()->setMimeData(image);
    source.clear();
    buttons.copyToClipboard();
    // An image alone has no text, so the empty text checked next would also be found if the copy
    // had done nothing. The vanished image is what proves the replacement.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST(SectionView, TitleAsWrittenAndButtonsForWhatIsGiven)
{
    QString text;
    SectionView bare(QStringLiteral("lower and Mixed"), std::nullopt, std::nullopt, new QWidget);
    EXPECT_EQ(bare.headerLabel()->text(), QStringLiteral("lower and Mixed"));
    // A font can display capitals while text() stays unchanged, so the capitalization is checked
    // separately from the string.
    EXPECT_EQ(bare.headerLabel()->font().capitalization(), QFont::MixedCase);
    EXPECT_EQ(bare.headerLabel()->font().weight(), QFont::Medium);
    EXPECT_EQ(bare.actionButtons()->copyButton(), nullptr);
    EXPECT_EQ(bare.actionButtons()->pasteButton(), nullptr);

    SectionView full(QStringLiteral("Input"), ActionButtons::CopySource([] { return QString(); }),
        Binding<QString>::to(text), new QWidget);
    EXPECT_NE(full.actionButtons()->copyButton(), nullptr);
    EXPECT_NE(full.actionButtons()->pasteButton(), nullptr);
    // The content fills the width below the header.
    full.resize(400, 300);
    full.show();
    // Equal to the full 400 pixels of the resize, so no side margin may be added around the
    // content.
    EXPECT_EQ(full.content()->width(), 400);
    EXPECT_GT(full.content()->y(), full.headerLabel()->y());
}

} // namespace
