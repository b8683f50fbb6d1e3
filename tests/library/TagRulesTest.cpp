// The display-free rules of tags: the sorted and filtered tag list, the colour swatches and the
// colour a tag is shown in.
#include "store/StoreFixture.h"

#include "library/ColorSwatches.h"
#include "library/TagColor.h"
#include "library/TagSearch.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// Inserts a tag without saving. Passing `std::nullopt` makes a nameless tag, which differs from
// one with an empty name.
ObjectRef<Tag> makeTag(DatabaseFixture& fixture, const std::optional<QString>& name)
{
    auto tag = fixture.context().insert<Tag>();
    tag->setId(QUuid::createUuid());
    tag->setName(name);
    return tag;
}

QStringList names(const QList<ObjectRef<Tag>>& tags)
{
    QStringList result;
    for (const auto& tag : tags) {
        result << tag->name().value_or(u"<none>"_s);
    }
    return result;
}

} // namespace

TEST(ColorSwatches, StoredColourFindsItsSwatchWhateverItsCaseOrHash)
{
    // Case is ignored and one leading "#" is dropped, nothing more: "##e84393" still has a "#"
    // left, a leading space is not trimmed, and eight digits match no entry. Missing text and a
    // well-formed colour outside the palette both give no index.
    struct Case {
        std::optional<QString> stored;
        std::optional<int> index;
    };
    const Case cases[] = {
        { u"e84393"_s, 0 },
        { u"E84393"_s, 0 },
        { u"#e84393"_s, 0 },
        { u"#2C3E50"_s, 16 },
        { u"2c3e50"_s, 16 },
        { std::nullopt, std::nullopt },
        { u""_s, std::nullopt },
        { u"#"_s, std::nullopt },
        { u"##e84393"_s, std::nullopt },
        { u"e84393ff"_s, std::nullopt },
        { u" e84393"_s, std::nullopt },
        { u"123456"_s, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorSwatches::selectedIndex(c.stored), c.index) << c.stored.value_or(u"<none>"_s).toStdString();
    }
    // Seventeen entries make 16 the last index, the one "2c3e50" finds above.
    EXPECT_EQ(ColorSwatches::entries().size(), 17);
    EXPECT_EQ(ColorSwatches::entries().first(), u"e84393"_s);
}

TEST(TagColor, ShownColourIsTheStoredHexOrTheSecondaryLabel)
{
    EXPECT_EQ(TagColor::shown(u"e84393"_s).toQColor(), QColor(0xe8, 0x43, 0x93));
    EXPECT_EQ(TagColor::shown(u"#E84393"_s).toQColor(), QColor(0xe8, 0x43, 0x93));
    EXPECT_EQ(TagColor::shown(std::nullopt).toQColor(), plimsworth::Color::secondaryLabel().toQColor());
}

TEST(TagSearch, SortsByScalarsAndFiltersBySubstringWithCase)
{
    DatabaseFixture fixture;
    // The tags are created and listed out of order on purpose: sorting puts the nameless one
    // first, then B (U+0042), a (U+0061), b (U+0062) and é (U+00E9).
    const auto b = makeTag(fixture, u"b"_s);
    const auto upperB = makeTag(fixture, u"B"_s);
    const auto a = makeTag(fixture, u"a"_s);
    const auto none = makeTag(fixture, std::nullopt);
    const auto composed = makeTag(fixture, u"\u00e9t\u00e9"_s); // precomposed é
    const QList<ObjectRef<Tag>> all { b, upperB, a, none, composed };
    EXPECT_EQ(TagSearch::sorted(all), (QList<ObjectRef<Tag>> { none, upperB, a, b, composed }));

    struct Case {
        QString search;
        QStringList shown;
        bool canAdd;
    };
    const auto swift = makeTag(fixture, u"Swift"_s);
    const auto spaced = makeTag(fixture, u"two  spaces"_s);
    const QList<ObjectRef<Tag>> tags { swift, spaced, none };
    // An empty search shows every tag, sorted, but cannot be added. "wif" finds Swift yet may be
    // added, since only a full match blocks it. Spaces count: "Swift " finds nothing.
    const Case cases[] = {
        { u""_s, { u"<none>"_s, u"Swift"_s, u"two  spaces"_s }, false },
        { u"swift"_s, {}, true },
        { u"Swift"_s, { u"Swift"_s }, false },
        { u"wif"_s, { u"Swift"_s }, true },
        { u"Swift "_s, {}, true },
        { u"  "_s, { u"two  spaces"_s }, true },
        { u"two  spaces"_s, { u"two  spaces"_s }, false },
    };
    for (const Case& c : cases) {
        const auto filtered = TagSearch::filtered(tags, c.search);
        EXPECT_EQ(names(filtered), c.shown) << c.search.toStdString();
        // The filtered list is enough for this check, as a tag named exactly like the search also
        // contains it and so passes the filter.
        EXPECT_EQ(TagSearch::canAdd(filtered, c.search), c.canAdd) << c.search.toStdString();
    }
    // Equality is canonical: a decomposed "été" names the precomposed tag.
    const QString decomposed = u"e\u0301te\u0301"_s;
    // The decomposed text has five code units against three in the stored name, so a plain
    // `QString` comparison would call them different.
    EXPECT_FALSE(TagSearch::canAdd({ composed }, decomposed));
}
