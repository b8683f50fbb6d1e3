// The language list's search.
#include "library/LanguageSearch.h"

#include <gtest/gtest.h>

using namespace brindlet;
using namespace Qt::StringLiterals;

namespace {

// Order and duplicates are kept, so comparing the result with a QStringList checks the sorting as
// well as the content.
QStringList titles(const QList<Language>& languages)
{
    QStringList result;
    for (const Language language : languages) {
        result << language.title();
    }
    return result;
}

} // namespace

TEST(LanguageSearch, FiltersByTitleIgnoringCaseAndKeepsTheSortedOrder)
{
    // An empty search means no filter, not a search without matches.
    EXPECT_EQ(LanguageSearch::filtered(QString()), Language::sortedCases());
    EXPECT_EQ(LanguageSearch::filtered(u"JSON"_s), LanguageSearch::filtered(u"json"_s));
    EXPECT_EQ(
        titles(LanguageSearch::filtered(u"json"_s)), (QStringList { u"Hjson"_s, u"Json"_s, u"Json5"_s, u"Jsoniq"_s }));
    // The underscore is an ordinary character here, not a wildcard.
    EXPECT_EQ(LanguageSearch::filtered(u"c_cpp"_s), QList<Language> { Language::c_cpp });
    // The match may start inside a title: "_conf" is found in the middle of apache_conf, so this
    // is not a prefix search.
    EXPECT_EQ(LanguageSearch::filtered(u"_conf"_s), QList<Language> { Language::apache_conf });
    EXPECT_TRUE(LanguageSearch::filtered(u"no such language"_s).isEmpty());
    // A space matches nothing: titles have no spaces.
    EXPECT_TRUE(LanguageSearch::filtered(u" "_s).isEmpty());
}
