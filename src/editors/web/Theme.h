#pragma once

#include "editors/web/RawValue.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace brindlet {

// A colour theme of the code editor. The raw value of each case is its name, which is also the
// page's theme name ("ace/theme/" + raw value).
class Theme {
public:
    enum Value : std::uint8_t {
        ambiance,
        chrome,
        clouds,
        clouds_midnight,
        cobalt,
        crimson_editor,
        dawn,
        dracula,
        dreamweaver,
        chaos,
        eclipse,
        github,
        gob,
        gruvbox,
        idle_fingers,
        iplastic,
        katzenmilch,
        kr_theme,
        kuroir,
        merbivore,
        merbivore_soft,
        mono_industrial,
        monokai,
        nord_dark,
        pastel_on_dark,
        solarized_dark,
        solarized_light,
        sqlserver,
        terminal,
        textmate,
        tomorrow,
        tomorrow_night,
        tomorrow_night_blue,
        tomorrow_night_bright,
        tomorrow_night_eighties,
        twilight,
        vibrant_ink,
        xcode,
        one_dark,
    };
    static constexpr int caseCount = 39;

    constexpr Theme(Value value) noexcept
        : m_value(value)
    {
    }
    constexpr operator Value() const noexcept { return m_value; }
    constexpr Value value() const noexcept { return m_value; }

    // Exact, case-sensitive match against the raw values.
    static std::optional<Theme> fromRawValue(QStringView rawValue);
    QString rawValue() const;
    // The raw value with underscores as blanks, capitalised word by word ("kr_theme" is
    // "Kr Theme"). Themes are told apart by it in pickers.
    QString title() const;
    // Whether the theme is meant for a light colour scheme (fifteen are).
    bool isLight() const;

    // All cases in declaration order.
    static const QList<Theme>& allCases();

private:
    Value m_value;
};

inline std::size_t qHash(Theme theme, std::size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(theme.value()), seed);
}

} // namespace brindlet

template <> struct std::hash<brindlet::Theme> {
    std::size_t operator()(brindlet::Theme theme) const noexcept
    {
        return std::hash<int>()(static_cast<int>(theme.value()));
    }
};

template <> struct plimsworth::JsonCoding<brindlet::Theme> : brindlet::rawvalue::RawValueJsonCoding<brindlet::Theme> {
};
