// The entries of the "Text Editing" pickers and their order.
#include "settings/EditorSettingChoices.h"

#include <gtest/gtest.h>

using namespace brindlet;

namespace {

// Works for any choice type with a rawValue() and keeps the list's order, so the comparisons below
// check order as well as content.
template <typename T> QStringList rawValues(const QList<T>& values)
{
    QStringList result;
    for (const T value : values) {
        result << value.rawValue();
    }
    return result;
}

template <typename T> QStringList titles(const QList<T>& values)
{
    QStringList result;
    for (const T value : values) {
        result << value.title();
    }
    return result;
}

} // namespace

TEST(EditorSettingChoices, ThemeListsAreSortedByCodeUnitsAndTheLightOneHoldsTheFifteen)
{
    const QStringList dark = rawValues(EditorSettingChoices::darkThemes());
    // Order by code units puts an underscore (95) before lowercase letters: "mono_industrial"
    // precedes "monokai" because '_' is less than 'k' (107). The fifteen light themes appear in
    // this list too, so a theme added to both must be entered in both expectations.
    EXPECT_EQ(dark,
        (QStringList { "ambiance", "chaos", "chrome", "clouds", "clouds_midnight", "cobalt", "crimson_editor", "dawn",
            "dracula", "dreamweaver", "eclipse", "github", "gob", "gruvbox", "idle_fingers", "iplastic", "katzenmilch",
            "kr_theme", "kuroir", "merbivore", "merbivore_soft", "mono_industrial", "monokai", "nord_dark", "one_dark",
            "pastel_on_dark", "solarized_dark", "solarized_light", "sqlserver", "terminal", "textmate", "tomorrow",
            "tomorrow_night", "tomorrow_night_blue", "tomorrow_night_bright", "tomorrow_night_eighties", "twilight",
            "vibrant_ink", "xcode" }));
    EXPECT_EQ(dark.size(), 39);

    EXPECT_EQ(rawValues(EditorSettingChoices::lightThemes()),
        (QStringList { "chrome", "clouds", "crimson_editor", "dawn", "dreamweaver", "eclipse", "github", "iplastic",
            "katzenmilch", "kuroir", "solarized_light", "sqlserver", "textmate", "tomorrow", "xcode" }));

    // Theme titles turn underscores into spaces and capitalise each word: "crimson_editor" becomes
    // "Crimson Editor", while "sqlserver" has nothing to split and becomes "Sqlserver".
    const QStringList shown = titles(EditorSettingChoices::darkThemes());
    EXPECT_TRUE(shown.contains("Crimson Editor"));
    EXPECT_TRUE(shown.contains("Kr Theme"));
    EXPECT_TRUE(shown.contains("Sqlserver"));
    EXPECT_TRUE(shown.contains("One Dark"));
}

TEST(EditorSettingChoices, LanguagesAreAll171ByTitleWithUnderscoresKept)
{
    const QList<Language> languages = EditorSettingChoices::languages();
    ASSERT_EQ(languages.size(), 171);
    const QStringList shown = titles(languages);
    // Sorting a copy and comparing checks the order without listing all 171 titles. Duplicates
    // would pass this check, as equal neighbours are still sorted, which is why the set's size is
    // tested as well.
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted);
    // Unlike theme titles, these keep the underscore and capitalise just the first letter.
    EXPECT_TRUE(shown.contains("C_cpp"));
    EXPECT_TRUE(shown.contains("Php_laravel_blade"));
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 171) << "no language twice";
}

TEST(EditorSettingChoices, MarkdownStylesInDeclarationOrder)
{
    EXPECT_EQ(titles(EditorSettingChoices::markdownThemes()),
        (QStringList { "Air", "Bootstrap", "Elegant", "GitHub", "Spendor" }));
}
