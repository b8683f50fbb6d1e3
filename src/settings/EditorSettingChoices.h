#pragma once

#include "editors/web/Language.h"
#include "editors/web/Theme.h"
#include "preferences/MarkdownOption.h"

#include <QList>

namespace brindlet {

// The entries of the pickers of the "Text Editing" settings, in the order they are offered.
struct EditorSettingChoices {
    // Every language, by title ("C_cpp", "Php_laravel_blade": underscores kept).
    static QList<Language> languages();
    // Every theme by raw value, compared code unit by code unit ("clouds" before
    // "clouds_midnight", "kr_theme" before "kuroir").
    static QList<Theme> sortedThemes();
    // The light themes of sortedThemes() (fifteen).
    static QList<Theme> lightThemes();
    // All of sortedThemes(): a light theme may be chosen for the dark appearance too.
    static QList<Theme> darkThemes();
    // The Markdown styles in declaration order.
    static QList<MarkdownOption::Theme> markdownThemes();
};

} // namespace brindlet
