/*
 * Checks where FlowLayout puts fixed-size chips: when a row wraps, how rows shift sideways, how
 * chips sit within a row, and which sizes the layout reports. One test shows the container and
 * reads the real widget geometry; the others ask the layout for placements or sizes directly and
 * need no window.
 */
#include "ui-kit/FlowLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

using plimsworth::FlowLayout;

namespace {

// The container owns the layout and, through it, the chips, which addWidget() makes its children.
// The raw pointers are only for looking things up and are valid as long as the fixture.
struct Fixture {
    explicit Fixture(Qt::Alignment alignment, std::vector<QSize> sizes, std::optional<double> spacing = 4.0)
    {
        layout = new FlowLayout(alignment, spacing, &container);
        for (const QSize& size : sizes) {
            auto* chip = new QWidget;
            chip->setFixedSize(size);
            layout->addWidget(chip);
            chips.push_back(chip);
        }
    }
    std::vector<QPointF> origins(double width)
    {
        std::vector<QPointF> out;
        for (const QRectF& place : layout->placements(QRectF(0, 0, width, 500))) {
            out.push_back(place.topLeft());
        }
        return out;
    }
    QWidget container;
    FlowLayout* layout = nullptr;
    std::vector<QWidget*> chips;
};

using Points = std::vector<QPointF>;

} // namespace

TEST(FlowLayout, WrapsAtTheWidthOfItsWidget)
{
    Fixture f(Qt::AlignLeft | Qt::AlignTop, std::vector<QSize>(5, QSize(40, 20)));
    f.container.resize(130, 200); // 40 + 4 + 40 + 4 + 40 = 128: three fit
    f.container.show();
    f.layout->activate();
    // The third chip starts after two chips and two gaps, 2 * (40 + 4) = 88. The fourth opens the
    // next row at 20 + 4 = 24.
    EXPECT_EQ(f.chips[2]->geometry(), QRect(88, 0, 40, 20));
    EXPECT_EQ(f.chips[3]->geometry(), QRect(0, 24, 40, 20));
    EXPECT_EQ(f.layout->heightForWidth(130), 44);

    f.container.resize(100, 200);
    f.layout->activate();
    EXPECT_EQ(f.chips[2]->geometry().topLeft(), QPoint(0, 24));
    EXPECT_EQ(f.chips[4]->geometry().topLeft(), QPoint(0, 48));
    // At 100 only two chips fit, as 84 does and 128 does not. Five chips make three rows: 3 * 20 +
    // 2 * 4 = 68.
    EXPECT_EQ(f.layout->heightForWidth(100), 68);

    // Hidden items take no place.
    f.chips[0]->hide();
    f.layout->activate();
    EXPECT_EQ(f.chips[1]->geometry().topLeft(), QPoint(0, 0));
}

TEST(FlowLayout, ShiftsRowsByTheHorizontalAlignment)
{
    const std::vector<QSize> sizes { { 40, 20 }, { 40, 20 }, { 100, 20 } };
    struct Case {
        Qt::Alignment alignment;
        Points origins;
    };
    // Row 1 is 84 wide in a width of 90 (slack 6); row 2 is 100 wide (slack -10).
    const Case cases[] = {
        { Qt::AlignLeft | Qt::AlignTop, { { 0, 0 }, { 44, 0 }, { 0, 24 } } },
        { Qt::AlignRight | Qt::AlignTop, { { 6, 0 }, { 50, 0 }, { -10, 24 } } },
        { Qt::AlignHCenter | Qt::AlignTop, { { 3, 0 }, { 47, 0 }, { -5, 24 } } },
    };
    for (const Case& c : cases) {
        Fixture f(c.alignment, sizes);
        // The chip of 100 gets a row to itself and keeps its size, so right and centre alignment
        // push its start below zero.
        EXPECT_EQ(f.origins(90), c.origins);
    }
}

TEST(FlowLayout, PlacesItemsInTheirRowByTheVerticalAlignment)
{
    const std::vector<QSize> sizes { { 20, 30 }, { 20, 10 } };
    const std::pair<Qt::Alignment, double> cases[] = {
        { Qt::AlignLeft | Qt::AlignTop, 0 },
        { Qt::AlignLeft | Qt::AlignBottom, 20 },
        { Qt::AlignLeft | Qt::AlignVCenter, 10 },
        { Qt::AlignLeft | Qt::AlignBaseline, 10 },
    };
    for (const auto& [alignment, y] : cases) {
        Fixture f(alignment, sizes);
        // The row is 30 high and the second chip 10, which leaves 20: none of it above for top,
        // the whole for bottom, half for centre. Baseline places it like centre.
        EXPECT_EQ(f.origins(100)[1].y(), y);
        EXPECT_EQ(f.origins(100)[0].y(), 0);
    }
}

TEST(FlowLayout, SizeWithoutAWidthBuildsRowsForTenPoints)
{
    Fixture f(Qt::AlignCenter, { { 40, 20 }, { 30, 10 } });
    // Ten points hold no two chips side by side, so each has its own row: the widest gives 40, and
    // the height is 20 + 4 + 10 = 34.
    EXPECT_EQ(f.layout->sizeThatFits(std::nullopt), QSizeF(40, 34));
    EXPECT_EQ(f.layout->sizeThatFits(200.0), QSizeF(74, 20));
    EXPECT_EQ(f.layout->sizeThatFits(20.0), QSizeF(40, 34)); // wider than proposed
    EXPECT_EQ(f.layout->sizeHint(), QSize(74, 20));
    EXPECT_EQ(f.layout->minimumSize(), QSize(40, 20));

    f.layout->setSpacing(std::nullopt);
    // With no spacing set, spacing() reports -1 and the gap comes from the style. Its size varies,
    // so the next check only asks for at least 20 + 10.
    EXPECT_EQ(f.layout->spacing(), -1);
    EXPECT_GE(f.layout->sizeThatFits(std::nullopt).height(), 30); // the style's row gap
}
