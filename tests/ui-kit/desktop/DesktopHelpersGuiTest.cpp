/*
 * Exercises the small desktop helpers: alert boxes, image tinting, scaling and encoding, the
 * pasteboard, widget focus and edge pinning, the shake animation and the ending of text editing.
 * Image checks compare single pixels and sizes, while widget checks show real windows and read
 * their geometry or focus. The pasteboard test works on shared state and therefore clears it
 * before each group of writes. Effects that need time are driven by hand, by setting the
 * animation's time or draining the main queue, rather than by waiting.
 */
#include "ui-kit/FlowLayout.h"
#include "ui-kit/desktop/Alert.h"
#include "ui-kit/desktop/ApplicationActions.h"
#include "ui-kit/desktop/ImageHelpers.h"
#include "ui-kit/desktop/Pasteboard.h"
#include "ui-kit/desktop/ViewHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace plimsworth;

namespace {

// Columns 0 to 4 are opaque blue and columns 5 to 9 transparent, so tests sample pixel (2, 2) for
// colour and (8, 2) for alpha. The first fill matters because a new QImage has uninitialised
// pixels.
QImage halfOpaque()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 5, 10, Qt::blue);
    return image;
}

} // namespace

TEST(Alert, HasTheMessageTheStylesIconAndOneOkButton)
{
    const std::pair<AlertStyle, QMessageBox::Icon> cases[] = {
        { AlertStyle::warning, QMessageBox::Warning },
        { AlertStyle::informational, QMessageBox::Information },
        { AlertStyle::critical, QMessageBox::Critical },
    };
    for (const auto& [style, icon] : cases) {
        // The style decides only the icon; the message is the main text, and the informative text
        // stays empty.
        const auto box = Alert::make(QStringLiteral("Something went wrong"), style);
        EXPECT_EQ(box->text(), QStringLiteral("Something went wrong"));
        EXPECT_EQ(box->icon(), icon);
        EXPECT_TRUE(box->informativeText().isEmpty());
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().first()->text(), QStringLiteral("OK"));
    }
}

TEST(ImageHelpers, TintKeepsTransparencyAndResizeFitsTheTarget)
{
    const QImage tintedImage = tinted(halfOpaque(), Qt::red);
    EXPECT_EQ(QColor(tintedImage.pixel(2, 2)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(tintedImage.pixel(8, 2)), 0);
    EXPECT_EQ(QColor(halfOpaque().pixel(2, 2)), QColor(Qt::blue)); // the source is unchanged

    QImage wide(100, 50, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    const QImage small = resizedToFit(wide, QSizeF(17, 17), ImageInterpolation::medium);
    EXPECT_EQ(small.size(), QSize(17, 9)); // 17 x 8.5, in whole pixels
    QImage retina = wide;
    retina.setDevicePixelRatio(2); // 50 x 25 points
    const QImage crisp = resizedToFit(retina, QSizeF(17, 17), ImageInterpolation::high);
    // The fit is worked out in points: 50 x 25 becomes 17 x 8.5, and a ratio of 2 turns that into
    // 34 x 17 pixels. The half point needs no rounding here, unlike at ratio 1.
    EXPECT_EQ(crisp.size(), QSize(34, 17));
    EXPECT_EQ(crisp.devicePixelRatio(), 2);
    EXPECT_TRUE(resizedToFit(QImage(), QSizeF(17, 17), ImageInterpolation::none).isNull());
}

TEST(ImageHelpers, EncodesOnlyWhatCanBeEncoded)
{
    EXPECT_FALSE(imageData(QImage(), BitmapFileType::png, 1.0).has_value());
    const auto png = imageData(halfOpaque(), BitmapFileType::png, 1.0);
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    const QImage back = QImage::fromData(*png, "PNG");
    EXPECT_EQ(back.size(), QSize(10, 10));
    // Transparency must survive the PNG round trip. The JPEG below is checked only by its leading
    // bytes, since that format has no alpha channel.
    EXPECT_EQ(qAlpha(back.pixel(8, 2)), 0);
    const auto jpeg = imageData(halfOpaque(), BitmapFileType::jpeg, 0.5);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    EXPECT_FALSE(bundleImage(QStringLiteral("no-such-image.png")).has_value());
    EXPECT_TRUE(bundleImage(QStringLiteral("symbols/outline/copy.svg")).has_value());
}

TEST(ImageHelpers, DrawsWidgets)
{
    QPushButton button(QStringLiteral("Render me"));
    const auto rendered = renderedImage(&button);
    ASSERT_TRUE(rendered.has_value());
    // The button was never shown or resized, so it is drawn at its size hint, counted in device
    // pixels.
    EXPECT_EQ(rendered->size(), button.sizeHint() * rendered->devicePixelRatio());
    QWidget empty;
    empty.resize(0, 0);
    // A widget without area has nothing to draw: one function reports that with an absent value,
    // the other with a null image.
    EXPECT_FALSE(cachedDisplayImage(&empty).has_value());
    EXPECT_TRUE(layerSnapshot(&empty).isNull());
    empty.resize(30, 20);
    EXPECT_EQ(layerSnapshot(&empty).size(), QSize(30, 20) * layerSnapshot(&empty).devicePixelRatio());
}

TEST(Pasteboard, WritesWithoutReplacingUntilCleared)
{
    Pasteboard board = Pasteboard::general();
    // The board is the shared one and may hold content from earlier, so the test starts by
    // emptying it.
    board.clearContents();
    EXPECT_FALSE(board.string().has_value());
    EXPECT_TRUE(board.images().isEmpty()); // no image: the empty list
    board.write(QStringLiteral("first"));
    EXPECT_EQ(board.string(), std::optional<QString>(QStringLiteral("first")));
    board.write(QStringLiteral("second")); // not cleared: the text stays
    EXPECT_EQ(board.string(), std::optional<QString>(QStringLiteral("first")));
    board.write(halfOpaque()); // another kind is added beside it
    EXPECT_EQ(board.images().size(), 1);
    EXPECT_EQ(board.string(), std::optional<QString>(QStringLiteral("first")));
    board.clearContents();
    board.write(QStringLiteral("second"));
    EXPECT_EQ(board.string(), std::optional<QString>(QStringLiteral("second")));

    board.clearContents();
    EXPECT_FALSE(board.fileURL().has_value());
    board.write(QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt")));
    // The space in the file name must come back unchanged.
    EXPECT_EQ(board.fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt"))));

    EXPECT_EQ(Pasteboard::utType(QStringLiteral("text/plain"))->name(), QStringLiteral("text/plain"));
    EXPECT_FALSE(Pasteboard::utType(QStringLiteral("not a type")).has_value());
}

TEST(ViewHelpers, FocusPinningAndNames)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    ViewHelpers::focus(second);
    EXPECT_TRUE(ViewHelpers::isFirstResponder(second));
    EXPECT_FALSE(ViewHelpers::isFirstResponder(first));
    ViewHelpers::unfocus(first); // takes the window's focus, whoever has it
    EXPECT_FALSE(ViewHelpers::isFirstResponder(second));
    QLineEdit loose;
    EXPECT_FALSE(ViewHelpers::isFirstResponder(&loose)); // in no window

    QWidget container;
    container.resize(200, 100);
    auto* pinned = new QWidget(&container);
    EdgePins* pins = ViewHelpers::pinEdges(pinned, &container, 8);
    EXPECT_EQ(pins->leading, 8);
    EXPECT_EQ(pins->top, 8);
    // Trailing and bottom are offsets from the container's far edges, so an inward margin of 8 is
    // stored as -8. In a 200 x 100 container this leaves 184 x 84.
    EXPECT_EQ(pins->trailing, -8);
    EXPECT_EQ(pins->bottom, -8);
    container.show();
    EXPECT_EQ(pinned->geometry(), QRect(8, 8, 184, 84));
    container.resize(300, 100);
    // Nothing is called on the pins between the resize and this check, so they must follow the
    // container by themselves.
    EXPECT_EQ(pinned->geometry(), QRect(8, 8, 284, 84));
    auto* uneven = new QWidget(&container);
    ViewHelpers::pinEdges(uneven, &container, EdgeInsets(1, 2, 3, 4));
    // The insets are in the order top, left, bottom, right. In the 300 x 100 container the width
    // is 300 - 2 - 4 = 294 and the height 100 - 1 - 3 = 96.
    EXPECT_EQ(uneven->geometry(), QRect(2, 1, 294, 96));

    ViewHelpers::addSubviews(&container, { new QLineEdit, new QPushButton });
    // children() counts every QObject, not just widgets, so this also requires that pinning adds
    // no helper object as a child of the container.
    EXPECT_EQ(container.children().size(), 4); // the two pinned widgets and the two added
    EXPECT_TRUE(container.children().last()->isWidgetType());

    EXPECT_EQ(ViewHelpers::reuseIdentifier<QLineEdit>(), QStringLiteral("QLineEdit"));
    EXPECT_EQ(ViewHelpers::reuseIdentifier<FlowLayout>(), QStringLiteral("FlowLayout")); // no namespace
}

TEST(ViewHelpers, ShakeReturnsHomeAndHiddenWidgetsDoNotShake)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    child->setGeometry(50, 20, 30, 30);
    EXPECT_EQ(ViewHelpers::shake(child), nullptr); // not shown
    parent.show();
    // The QPointer turns null when the animation is deleted, which is how the end of the test sees
    // that a finished shake cleans up after itself.
    QPointer<QAbstractAnimation> animation = ViewHelpers::shake(child);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->totalDuration(), 480);
    animation->setCurrentTime(60); // the first swing, to the right
    // At 60 ms of the 480 the child is 10 pixels right of its home at x = 50; y does not change.
    EXPECT_EQ(child->pos(), QPoint(60, 20));
    testsupport::finishAnimations(&parent);
    EXPECT_TRUE(animation.isNull());
    EXPECT_EQ(child->pos(), QPoint(50, 20));
}

TEST(ApplicationActions, EndEditingWaitsForTheNextTurn)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);
    ApplicationActions::endEditing();
    // The focus is still there straight after the call, because the change is only queued;
    // draining the main queue carries it out.
    EXPECT_EQ(window.focusWidget(), field);
    testsupport::drainMainQueue();
    EXPECT_FALSE(field->hasFocus());
}
