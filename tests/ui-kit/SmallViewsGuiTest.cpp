/*
 * Checks the small views and helpers by their labels, geometry, rendered pixels and signals. Where
 * a result depends on layout or painting, the widget is resized, shown or grabbed first. Where it
 * depends on an animation, the test finishes that animation before reading the end value. The
 * paging rule is checked twice, first as plain arithmetic and then through mouse events.
 */
#include "ui-kit/BorderedLabel.h"
#include "ui-kit/NothingView.h"
#include "ui-kit/OptionalObservableObject.h"
#include "ui-kit/PagerView.h"
#include "ui-kit/StarsView.h"
#include "ui-kit/Styles.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/TransformEffect.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace plimsworth;

TEST(NothingView, ShowsTheSymbolTheTitleAndOnlyAGivenSubtitle)
{
    NothingView bare(QStringLiteral("No Tools"), std::nullopt, "tray"_sym);
    // Without a subtitle no label is made at all, rather than an empty one that would still take
    // up spacing.
    EXPECT_EQ(bare.subtitleLabel(), nullptr);
    EXPECT_EQ(bare.titleLabel()->text(), QStringLiteral("No Tools"));
    EXPECT_NE(bare.symbolView(), nullptr);

    NothingView full(QStringLiteral("No Favourites"), QStringLiteral("Star a tool to keep it here"), "star"_sym);
    ASSERT_NE(full.subtitleLabel(), nullptr);
    EXPECT_EQ(full.subtitleLabel()->color(), Color::secondaryLabel());
    EXPECT_EQ(full.layout()->spacing(), 8);
    EXPECT_EQ(full.layout()->contentsMargins(), QMargins(16, 16, 16, 16));

    // Long titles wrap and stay centred.
    NothingView wrapped(
        QStringLiteral("A title long enough that it has to wrap onto a second line"), std::nullopt, "tray"_sym);
    // With margins of 16 on both sides, at most 128 px are left for the title, so it cannot fit on
    // one line.
    wrapped.resize(160, 300);
    wrapped.show();
    EXPECT_GT(wrapped.titleLabel()->visibleLines(wrapped.titleLabel()->width()).size(), 1);
}

TEST(BorderedLabel, TileGradientAndSubtitles)
{
    BorderedLabel withSubtitle(
        QStringLiteral("iCloud"), QStringLiteral("Signed in"), Image::system("icloud"_sym), Color::systemBlue());
    ASSERT_NE(withSubtitle.subtitleLabel(), nullptr);
    EXPECT_EQ(withSubtitle.subtitleLabel()->color(), Color::secondaryLabel());
    EXPECT_LT(withSubtitle.subtitleLabel()->font().pointSizeF(), withSubtitle.titleLabel()->font().pointSizeF());
    EXPECT_EQ(withSubtitle.tile()->size(), QSize(24, 24));

    // This overload takes plain C strings; a null subtitle means none.
    BorderedLabel fromKeys("Sync", nullptr, "icloud"_sym, Color::systemGreen());
    EXPECT_EQ(fromKeys.subtitleLabel(), nullptr);
    EXPECT_EQ(fromKeys.titleLabel()->text(), QStringLiteral("Sync"));

    // A black tile runs from lightness 0.1 at the top to black at the bottom.
    const QImage black = BorderedLabel::iconTile(Image(), Color::fromRgb(0, 0, 0), 24);
    EXPECT_NEAR(QColor(black.pixel(12, 0)).redF(), 0.1, 0.02);
    EXPECT_NEAR(QColor(black.pixel(12, 23)).redF(), 0.0, 0.02);
    EXPECT_EQ(qAlpha(black.pixel(0, 0)), 0); // rounded corner
    const QImage grey = BorderedLabel::iconTile(Image(), Color::fromRgb(0.5, 0.5, 0.5), 24);
    // The top is lighter than the given colour by 0.1: 0.5 gives 0.6, as 0 gave 0.1 above.
    EXPECT_NEAR(QColor(grey.pixel(12, 0)).redF(), 0.6, 0.02);
    // The symbol is drawn white in the middle.
    const QImage icon = BorderedLabel::iconTile(Image::system("star.fill"_sym), Color::fromRgb(0, 0, 0), 24);
    EXPECT_EQ(QColor(icon.pixel(12, 12)), QColor(Qt::white));
}

TEST(PagerView, DragsMoveByRoundedPagesWithinBounds)
{
    struct Case {
        int from;
        double drag;
        int to;
    };
    // Pages are 300 wide and there are 5. A drag of -140 is 0.47 of a page and rounds to none,
    // -160 is 0.53 and rounds to one, and exactly half, -150, also turns the page. 460 is 1.53
    // pages, so two back from 2 to 0. -2000 would be seven pages on and stops at the last, 4.
    const Case cases[]
        = { { 2, -140, 2 }, { 2, -160, 3 }, { 2, 460, 0 }, { 3, -2000, 4 }, { 0, 500, 0 }, { 2, -150, 3 } };
    for (const Case& c : cases) {
        EXPECT_EQ(PagerView::indexAfterDrag(c.from, c.drag, 300, 5), c.to) << c.from << " " << c.drag;
    }
    // A width of 0 cannot be divided by, so the index is kept.
    EXPECT_EQ(PagerView::indexAfterDrag(1, -100, 0, 3), 1); // no width: stays
}

TEST(PagerView, FollowsMouseDragsAndIgnoresShortOnes)
{
    // The pager writes to this variable through the binding, so it is declared first and outlives
    // the pager.
    int index = 2;
    QList<QWidget*> pages;
    for (int i = 0; i < 5; ++i) {
        pages.append(new QWidget);
    }
    PagerView pager(5, Binding<int>::to(index), pages);
    pager.resize(300, 200);
    pager.show();
    EXPECT_EQ(pages[2]->geometry().x(), 0);

    QTest::mousePress(&pager, Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(&pager, QPoint(145, 100)); // 5 px: not a drag
    EXPECT_EQ(pager.translation(), 0);
    QTest::mouseRelease(&pager, Qt::LeftButton, {}, QPoint(145, 100));
    EXPECT_EQ(index, 2);

    QTest::mousePress(&pager, Qt::LeftButton, {}, QPoint(250, 100));
    QTest::mouseMove(&pager, QPoint(150, 100));
    // The translation is measured from where the press was: 150 - 250 = -100. The page moves with
    // it while the button is held.
    EXPECT_EQ(pager.translation(), -100);
    EXPECT_EQ(pages[2]->geometry().x(), -100);
    QTest::mouseMove(&pager, QPoint(80, 100));
    QTest::mouseRelease(&pager, Qt::LeftButton, {}, QPoint(80, 100)); // -170: more than half a page
    EXPECT_EQ(index, 3);
    // The index and the translation change at once on release; only the page's position is
    // animated, so it is read again after the animation is finished.
    EXPECT_EQ(pager.translation(), 0);
    EXPECT_NE(pages[3]->geometry().x(), 0); // it slides into place
    testsupport::finishAnimations(&pager);
    EXPECT_EQ(pages[3]->geometry().x(), 0);
}

TEST(StarsView, FillsUpToTheFractionOfTheRow)
{
    StarsView half(3.5, 5, 4.0);
    // Five stars of 16 px with four gaps of 4 px make 96. The fill is a share of that whole width:
    // 3.5 of 5 is 0.7.
    EXPECT_EQ(half.sizeHint(), QSize(5 * 16 + 4 * 4, 16));
    EXPECT_DOUBLE_EQ(half.filledWidth(96), 96 * 0.7);
    EXPECT_DOUBLE_EQ(StarsView(0, 5).filledWidth(100), 0);
    EXPECT_DOUBLE_EQ(StarsView(7, 5).filledWidth(100), 100); // every star filled
    // With no stars there is no width, and a negative total is taken as 0.
    StarsView none(3, 0);
    EXPECT_EQ(none.sizeHint().width(), 0);
    EXPECT_EQ(StarsView(1, -2).total(), 0);

    half.setColor(Color::fromRgb(1, 0, 0));
    half.resize(half.sizeHint());
    const QImage shot = half.grab().toImage();
    // The first star is filled at its centre, the fifth is only an outline.
    EXPECT_EQ(QColor(shot.pixel(8, 9)), QColor(Qt::red));
    // The fifth star starts at 4 * (16 + 4) = 80, so its centre is at 88, past the fill's end at
    // 96 * 0.7 = 67.2.
    EXPECT_NE(QColor(shot.pixel(4 * 20 + 8, 9)), QColor(Qt::red));
}

TEST(Styles, PressedButtonsShrinkAndFieldsLoseTheirBackground)
{
    QPushButton button(QStringLiteral("Press"));
    PressButtonStyle::apply(&button);
    button.show();
    // The signals are emitted by hand, so the style is tested without the timing or position of a
    // real click.
    emit button.pressed();
    auto* effect = dynamic_cast<TransformEffect*>(button.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    testsupport::finishAnimations(&button);
    EXPECT_EQ(effect->scale(), 0.95);
    emit button.released();
    testsupport::finishAnimations(&button);
    EXPECT_EQ(effect->scale(), 1.0);
    EXPECT_EQ(effect->saturation(), 1.0);

    QLineEdit field;
    clearBackgroundStyle(&field);
    EXPECT_FALSE(field.hasFrame());
    EXPECT_EQ(field.palette().color(QPalette::Base).alpha(), 0);

    std::vector<std::pair<std::size_t, QString>> seen;
    // The index counts from 0 and arrives in list order along with the item.
    forEachIndexed(QStringList { QStringLiteral("a"), QStringLiteral("b") },
        [&](std::size_t i, const QString& s) { seen.emplace_back(i, s); });
    EXPECT_EQ(seen,
        (std::vector<std::pair<std::size_t, QString>> { { 0, QStringLiteral("a") }, { 1, QStringLiteral("b") } }));
    EXPECT_EQ(indexed(std::vector<int> { 7, 8 }).back(), (std::pair<std::size_t, int> { 1, 8 }));
    EXPECT_EQ(pointSize(TextStyle::headline), 17);
    EXPECT_EQ(pointSize(TextStyle::body), 17);
    EXPECT_EQ(pointSize(TextStyle::caption2), 11);
}

TEST(OptionalObservableObject, ForwardsEachChangeWhileItLives)
{
    OptionalObservableObject empty(nullptr);
    EXPECT_EQ(empty.object(), nullptr);

    QLineEdit model;
    int notices = 0;
    // Allocated on the heap so that it can be deleted while the model lives on. The model's later
    // change must then reach nobody, and the count stays at 2.
    auto* wrapper = new OptionalObservableObject(&model, &QLineEdit::textChanged);
    QObject::connect(wrapper, &OptionalObservableObject::objectWillChange, [&] { ++notices; });
    model.setText(QStringLiteral("a"));
    model.setText(QStringLiteral("ab"));
    EXPECT_EQ(notices, 2);
    delete wrapper;
    model.setText(QStringLiteral("abc")); // none after the wrapper is gone
    EXPECT_EQ(notices, 2);
}
