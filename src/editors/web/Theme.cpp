/*
 * Keeps the name and brightness of each theme in one table indexed by the enumerator's value.
 * rawValue and isLight read a row directly, title is derived from the name, and fromRawValue goes
 * the other way by comparing names across allCases.
 */
#include "editors/web/Theme.h"

#include "editors/web/RawValue.h"

#include <array>

namespace brindlet {

namespace {

struct ThemeRow {
    const char* rawValue;
    bool isLight;
};

// Rows must stand in the order of Theme::Value, since nothing checks it: swapping two would give
// both themes the wrong name and brightness. A row too many does not compile, but a missing one
// leaves a null name at the end.
constexpr std::array<ThemeRow, Theme::caseCount> kThemes = { {
    { "ambiance", false },
    { "chrome", true },
    { "clouds", true },
    { "clouds_midnight", false },
    { "cobalt", false },
    { "crimson_editor", true },
    { "dawn", true },
    { "dracula", false },
    { "dreamweaver", true },
    { "chaos", false },
    { "eclipse", true },
    { "github", true },
    { "gob", false },
    { "gruvbox", false },
    { "idle_fingers", false },
    { "iplastic", true },
    { "katzenmilch", true },
    { "kr_theme", false },
    { "kuroir", true },
    { "merbivore", false },
    { "merbivore_soft", false },
    { "mono_industrial", false },
    { "monokai", false },
    { "nord_dark", false },
    { "pastel_on_dark", false },
    { "solarized_dark", false },
    { "solarized_light", true },
    { "sqlserver", true },
    { "terminal", false },
    { "textmate", true },
    { "tomorrow", true },
    { "tomorrow_night", false },
    { "tomorrow_night_blue", false },
    { "tomorrow_night_bright", false },
    { "tomorrow_night_eighties", false },
    { "twilight", false },
    { "vibrant_ink", false },
    { "xcode", true },
    { "one_dark", false },
} };

} // namespace

std::optional<Theme> Theme::fromRawValue(QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString Theme::rawValue() const
{
    return QString::fromLatin1(kThemes[m_value].rawValue);
}

QString Theme::title() const
{
    // rawValue returns a fresh string, so replacing in place leaves the table alone:
    // "solarized_dark" becomes "solarized dark", then "Solarized Dark". fromRawValue does not
    // accept the result.
    return rawvalue::capitalizedWords(rawValue().replace(QLatin1Char('_'), QLatin1Char(' ')));
}

bool Theme::isLight() const
{
    return kThemes[m_value].isLight;
}

const QList<Theme>& Theme::allCases()
{
    static const QList<Theme> cases = rawvalue::casesUpTo<Theme>(caseCount);
    return cases;
}

} // namespace brindlet
