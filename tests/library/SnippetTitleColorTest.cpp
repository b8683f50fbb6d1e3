/*
 * Checks that a missing or empty title gets the secondary label colour, while a title of one space
 * counts as a title and gets the normal one.
 */
#include "store/StoreFixture.h"

#include "library/SnippetTitleColor.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

TEST(SnippetTitleColor, UntitledSnippetsShowInTheSecondaryLabelColour)
{
    DatabaseFixture fixture;
    struct Case {
        std::optional<QString> title;
        bool secondary;
    };
    const Case cases[] = {
        { std::nullopt, true },
        { u""_s, true },
        { u" "_s, false },
        { u"Query"_s, false },
    };
    for (const Case& c : cases) {
        // Addresses are compared, so `shown` has to return the shared colour object itself, not an
        // equal copy.
        const plimsworth::Color& expected
            = c.secondary ? plimsworth::Color::secondaryLabel() : plimsworth::Color::label();
        EXPECT_EQ(&SnippetTitleColor::shown(*fixture.snippet(c.title)), &expected)
            << c.title.value_or(u"(none)"_s).toStdString();
    }
}
