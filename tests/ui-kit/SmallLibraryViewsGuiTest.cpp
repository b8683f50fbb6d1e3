/*
 * Exercises small widgets on real, shown instances: GIF playback, a navigation bar, a dismiss
 * button, a spinner panel and corner clipping. GIFs are generated in memory and handed over as
 * shared movies, so the tests can inspect the same QMovie that the view drives. Geometry and masks
 * are read after show() or resize().
 */
#include "ui-kit/ActivityIndicator.h"
#include "ui-kit/DismissButton.h"
#include "ui-kit/GifView.h"
#include "ui-kit/HUDView.h"
#include "ui-kit/MacNavigationBar.h"
#include "ui-kit/RoundedCorner.h"
#include "ui-kit/TextLabel.h"

#include "support/TestSupport.h"
#include "support/TinyGif.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace plimsworth;

namespace {

// QMovie does not take ownership of its device, and reads from it while playing. Making the buffer
// a child of the movie keeps it alive exactly as long as the last shared pointer.
std::shared_ptr<QMovie> movieOf(const QByteArray& bytes)
{
    auto* buffer = new QBuffer;
    buffer->setData(bytes);
    auto movie = std::make_shared<QMovie>(buffer, QByteArray("gif"));
    buffer->setParent(movie.get());
    return movie;
}

// Even frames take the first colour and odd ones the second, so neighbouring frames always differ.
QByteArray blinkingGif(int frames)
{
    return testsupport::tinyGif(
        QSize(4, 4), frames, { Qt::red, Qt::blue }, [](int frame, int, int) { return frame % 2; });
}

} // namespace

TEST(GifView, PlaysSeveralFramesAndShowsOneStill)
{
    const auto animated = movieOf(blinkingGif(2));
    GifView playing(animated, QSize(32, 32));
    EXPECT_EQ(animated->frameCount(), 2);
    EXPECT_EQ(animated->state(), QMovie::Running);
    EXPECT_EQ(playing.movie(), animated.get());
    EXPECT_FALSE(animated->scaledSize().isValid()); // making does not set the size

    // With a single frame there is nothing to play, so the movie must stay on frame 0 and not run
    // on.
    const auto still = movieOf(blinkingGif(1));
    GifView single(still, QSize(16, 16));
    single.show();
    EXPECT_EQ(still->frameCount(), 1);
    testsupport::drainMainQueue(); // the first frame is shown
    EXPECT_EQ(still->currentFrameNumber(), 0);
    // Where a movie would move on after the frame's delay there is nothing more: it ends.
    EXPECT_FALSE(still->jumpToNextFrame());
    EXPECT_EQ(still->state(), QMovie::NotRunning);
    EXPECT_EQ(still->currentPixmap().size(), QSize(4, 4));
}

TEST(GifView, UpdatingResizesTheCallersImageInPlace)
{
    const auto movie = movieOf(blinkingGif(2));
    GifView view(movie, QSize(4, 4));
    view.show();
    testsupport::drainMainQueue(); // the first frame is shown
    QLabel* const label = &view;
    view.update(QSize(40, 40));
    EXPECT_EQ(movie->scaledSize(), QSize(40, 40)); // the caller's object changed
    // The new scaled size applies to frames read from now on, so the pixmap is checked only after
    // moving to the next one.
    ASSERT_TRUE(movie->jumpToNextFrame()); // instead of waiting for the frame's delay
    EXPECT_EQ(movie->currentPixmap().size(), QSize(40, 40));
    EXPECT_EQ(&view, label);
    EXPECT_EQ(view.movie(), movie.get());
}

TEST(MacNavigationBar, TitleStaysCentredOverTheWholeBar)
{
    struct Case {
        int leadingWidth;
        int trailingWidth;
    };
    // Unequal ends are the point: centred in the space left between 240 and 20, the title would
    // sit 110 px to the right of the bar's middle.
    for (const Case c : { Case { 0, 0 }, Case { 240, 20 }, Case { 20, 120 } }) {
        SCOPED_TRACE(c.leadingWidth);
        // Makes the builder for one end. A width of 0 gives an empty function, which stands for no
        // view at that end, so leading() and trailing() are then null.
        const auto end = [](int width) -> std::function<QWidget*()> {
            if (width == 0) {
                return {};
            }
            return [width] {
                auto* button = new QPushButton(QStringLiteral("x"));
                button->setFixedWidth(width);
                return button;
            };
        };
        MacNavigationBar bar(QStringLiteral("Snippets"), end(c.leadingWidth), end(c.trailingWidth));
        bar.resize(600, 44);
        bar.show();
        EXPECT_EQ(bar.titleLabel()->geometry().center().x(), bar.rect().center().x());
        EXPECT_EQ(bar.titleLabel()->text(), QStringLiteral("Snippets"));
        if (c.leadingWidth == 0) {
            EXPECT_EQ(bar.leading(), nullptr);
            EXPECT_EQ(bar.trailing(), nullptr);
        } else {
            EXPECT_EQ(bar.leading()->geometry().left(), 0);
            // QRect::right() is left + width - 1, so a view flush with the end has its right edge
            // at the bar's width less one.
            EXPECT_EQ(bar.trailing()->geometry().right(), bar.width() - 1);
        }
        // The title has to be placed again on a resize, here to an odd width that has no even
        // halves.
        bar.resize(401, 44);
        EXPECT_NEAR(bar.titleLabel()->geometry().center().x(), bar.rect().center().x(), 0.5);
    }
}

TEST(MacNavigationBar, BuildsEachEndViewOnce)
{
    int built = 0;
    // The trailing builder returns null but is still counted, so 2 means one call each. Neither
    // the new title nor the resize may call them again.
    MacNavigationBar bar(
        QStringLiteral("T"),
        [&] {
            ++built;
            return new QPushButton(QStringLiteral("Back"));
        },
        [&] {
            ++built;
            return nullptr;
        });
    bar.setTitle(QStringLiteral("Other"));
    bar.resize(300, 40);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(bar.title(), QStringLiteral("Other"));
}

TEST(DismissButton, ClosesItsSheetWhenClickedAndOnEscape)
{
    // Each way of closing needs its own sheet, since the first one ends hidden.
    for (const bool byKey : { false, true }) {
        QWidget parent;
        parent.show();
        QDialog sheet(&parent);
        auto* column = new QVBoxLayout(&sheet);
        auto* button = new DismissButton(&sheet);
        column->addWidget(button);
        auto* field = new QPushButton(QStringLiteral("Other"), &sheet);
        column->addWidget(field);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        sheet.activateWindow();
        QSignalSpy rejected(&sheet, &QDialog::rejected);
        if (byKey) {
            // The focus is on the other button, so Escape has to work without the dismiss button
            // having it.
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Exactly one: QDialog rejects on Escape by itself, so the button must not add a second
        // rejection.
        EXPECT_EQ(rejected.count(), 1) << byKey;
        EXPECT_FALSE(sheet.isVisible());
    }
    // A plain window closes; a dismiss action of the caller's replaces that.
    QWidget window;
    auto* button = new DismissButton(&window);
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    int dismissed = 0;
    button->setDismiss([&] { ++dismissed; });
    // The window is already hidden here, so the button is clicked by call and not by a mouse
    // event.
    button->click();
    EXPECT_EQ(dismissed, 1);
}

TEST(HUDView, SpinnerAtOneAndAHalfTimesItsSizeInTheCentreOfARoundedPanel)
{
    HUDView hud(QSizeF(80, 80));
    hud.show();
    EXPECT_EQ(hud.size(), QSize(80, 80));
    // 42 is one and a half times 28.
    EXPECT_EQ(hud.spinner()->size(), QSize(42, 42));
    EXPECT_EQ(hud.spinner()->geometry().center(), hud.rect().center());
    EXPECT_TRUE(hud.spinner()->isAnimating());
    // Clipped to the rounded panel: corners are outside, edges' middles inside.
    EXPECT_FALSE(hud.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(hud.mask().contains(QPoint(40, 1)));
    const QImage shot = hud.grab().toImage();
    EXPECT_NE(shot.pixelColor(40, 4).alpha(), 0);
}

TEST(CornerRadiusModifier, ClipsOnlyTheChosenCorners)
{
    QWidget card;
    // The rounding is set before the card has its size, so the mask has to be worked out again on
    // each resize.
    cornerRadius(&card, 12, NSRectCorner { NSRectCorner::topLeft, NSRectCorner::topRight });
    card.resize(100, 60);
    card.show();
    EXPECT_FALSE(card.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(card.mask().contains(QPoint(99, 0)));
    EXPECT_TRUE(card.mask().contains(QPoint(0, 59)));
    EXPECT_TRUE(card.mask().contains(QPoint(98, 58)));
    card.resize(200, 60); // follows the size
    // The last column is now 199. A mask left over from the width of 100 would have its rounded
    // corner at 99.
    EXPECT_FALSE(card.mask().contains(QPoint(199, 0)));
    EXPECT_TRUE(card.mask().contains(QPoint(198, 58)));
}
