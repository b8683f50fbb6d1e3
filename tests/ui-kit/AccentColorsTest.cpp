/*
 * Checks the fixed palette, the rule for which swatch counts as chosen, and how a picked colour
 * becomes text. The two sides differ in case, as the palette is lower case and a picked colour
 * upper case, so the comparison has to ignore it.
 */
#include "ui-kit/AccentColorsView.h"

#include <gtest/gtest.h>

using namespace plimsworth;

TEST(AccentColors, ThePaletteIsTheSeventeenFlatColours)
{
    const QStringList& palette = AccentColors::palette();
    // Stops the test on a wrong size, so that the indexes below are valid.
    ASSERT_EQ(palette.size(), 17);
    EXPECT_EQ(palette.first(), QStringLiteral("e84393"));
    EXPECT_EQ(palette[5], QStringLiteral("3498db"));
    EXPECT_EQ(palette.last(), QStringLiteral("2c3e50"));
}

TEST(AccentColors, WhichSwatchShowsAsChosen)
{
    struct Row {
        std::optional<QString> hex;
        int selectedIndex; // -1: none
    };
    const Row rows[] = {
        { std::nullopt, -1 },
        { QStringLiteral("3498db"), 5 },
        { QStringLiteral("3498DB"), 5 }, // a picked colour equal to a swatch marks it
        { QStringLiteral("FF0000"), -1 },
        { QStringLiteral(""), -1 },
        { QStringLiteral("#3498db"), -1 },
    };
    for (const Row& row : rows) {
        int selected = -1;
        int count = 0;
        for (int i = 0; i < AccentColors::palette().size(); ++i) {
            // Asks every swatch instead of stopping at the first match, so a colour marking two of
            // them would show in the count.
            if (AccentColors::isSelected(row.hex, AccentColors::palette()[i])) {
                selected = i;
                ++count;
            }
        }
        EXPECT_EQ(selected, row.selectedIndex) << row.hex.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_LE(count, 1);
    }
}

TEST(AccentColors, APickedColourIsStoredAsUpperCaseHexWithoutOpacity)
{
    // Each channel is scaled to 255 and rounded: 0.498 gives 126.99, so 7F, and 0.002 gives 0.51,
    // so 01.
    const std::pair<Color, const char*> rows[] = {
        { Color::fromRgb(1, 0, 0), "FF0000" },
        { Color::fromRgb(0, 0, 0, 0.5), "000000" },
        { Color(QStringLiteral("3498db")), "3498DB" },
        { Color::fromRgb(0.5, 0.5, 0.5), "808080" }, // 127.5 rounds away from zero
        { Color::fromRgb(0.498, 0.002, 1), "7F01FF" },
    };
    for (const auto& [color, expected] : rows) {
        EXPECT_EQ(AccentColors::hexOfPicked(color), QString::fromLatin1(expected));
    }
}
