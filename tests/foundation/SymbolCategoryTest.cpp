/*
 * Checks the fixed symbol lists behind each category: icon, list sizes, order and a few sample
 * entries. A table row gives two sizes per category, because symbols(false) returns an older
 * subset and symbols() the full list. The featured list is separate and is checked for size,
 * sorting and being one shared object.
 */
#include "foundation/SymbolCategory.h"

#include <gtest/gtest.h>

#include <algorithm>

using plimsworth::SymbolCategory;

TEST(SymbolCategory, CasesIconsAndCounts)
{
    const struct {
        SymbolCategory category;
        const char* icon;
        qsizetype older;
        qsizetype all;
    } cases[] = {
        { SymbolCategory::recent, "clock", 0, 0 },
        { SymbolCategory::object, "folder", 43, 47 },
        { SymbolCategory::human, "figure.run", 17, 19 },
        { SymbolCategory::nature, "leaf", 16, 19 },
        { SymbolCategory::health, "heart", 15, 15 },
        { SymbolCategory::commerce, "cart", 7, 7 },
        { SymbolCategory::gaming, "gamecontroller", 7, 9 },
        { SymbolCategory::device, "display", 24, 24 },
        { SymbolCategory::camera, "camera", 5, 5 },
        { SymbolCategory::transport, "car", 15, 15 },
    };
    const QList<SymbolCategory> all = SymbolCategory::allCases();
    // Rows and allCases() are paired by index, so the table must keep the same order; a longer
    // list would index past its ten rows, hence the fatal check.
    ASSERT_EQ(all.size(), 10);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(all[i], c.category);
        EXPECT_EQ(c.category.symbol(), QString::fromLatin1(c.icon));
        EXPECT_EQ(c.category.symbols(false).size(), c.older) << c.icon;
        EXPECT_EQ(c.category.symbols().size(), c.all) << c.icon;
        const QStringList names = c.category.symbols();
        // Newer names come after the older ones, so object's 43 older names lead its 47, leaving
        // the four listed below.
        EXPECT_EQ(QStringList(names.begin(), names.begin() + c.older), c.category.symbols(false));
    }
    EXPECT_EQ(SymbolCategory(SymbolCategory::object).symbols().mid(43),
        (QStringList { "sunglasses.fill", "shoe.fill", "wineglass.fill", "mug.fill" }));
    EXPECT_EQ(SymbolCategory(SymbolCategory::object).symbols().first(), QStringLiteral("bookmark.fill"));
    EXPECT_TRUE(SymbolCategory(SymbolCategory::commerce).symbols().contains(QStringLiteral("car.fill")));
    EXPECT_TRUE(SymbolCategory(SymbolCategory::transport).symbols().contains(QStringLiteral("car.fill")));
}

TEST(SymbolCategory, FeaturedSymbols)
{
    const QStringList& featured = SymbolCategory::featuredSymbols();
    ASSERT_EQ(featured.size(), 53);
    EXPECT_EQ(featured.first(), QStringLiteral("airplane"));
    EXPECT_EQ(featured.last(), QStringLiteral("wallet.pass.fill"));
    EXPECT_TRUE(std::is_sorted(featured.begin(), featured.end()));
    // The dot sorts before m in UTF-16 order, so book.fill comes first.
    EXPECT_LT(featured.indexOf(QStringLiteral("book.fill")), featured.indexOf(QStringLiteral("bookmark.fill")));
    EXPECT_EQ(&SymbolCategory::featuredSymbols(), &featured); // built once
}
