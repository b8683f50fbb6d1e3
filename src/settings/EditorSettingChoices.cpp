/*
 * Supplies the entries of the settings pickers. The theme lists share one source: sortedThemes()
 * orders them by raw value, and the light and dark lists are taken from it.
 */
#include "settings/EditorSettingChoices.h"

#include <algorithm>

namespace brindlet {

QList<Language> EditorSettingChoices::languages()
{
    return Language::sortedCases();
}

QList<Theme> EditorSettingChoices::sortedThemes()
{
    QList<Theme> themes = Theme::allCases();
    std::sort(themes.begin(), themes.end(), [](Theme a, Theme b) { return a.rawValue() < b.rawValue(); });
    return themes;
}

QList<Theme> EditorSettingChoices::lightThemes()
{
    QList<Theme> themes = sortedThemes();
    // Removing entries keeps the order of the rest, so no second sort is needed.
    themes.removeIf([](Theme theme) { return !theme.isLight(); });
    return themes;
}

QList<Theme> EditorSettingChoices::darkThemes()
{
    return sortedThemes();
}

QList<MarkdownOption::Theme> EditorSettingChoices::markdownThemes()
{
    return MarkdownOption::Theme::allCases();
}

} // namespace brindlet
