#pragma once

#include "editors/web/RawValue.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace brindlet {

// The user's style for the Markdown preview of snippets, kept in the preference.
struct MarkdownOption {
    // The preview's style sheet; raw values "air", "bootstrap", "elegant", "github", "spendor".
    class Theme {
    public:
        enum Value : std::uint8_t { air, bootstrap, elegant, github, spendor };

        constexpr Theme(Value value) noexcept
            : m_value(value)
        {
        }
        constexpr operator Value() const noexcept { return m_value; }
        constexpr Value value() const noexcept { return m_value; }

        // Exact, case-sensitive match: "GitHub" (the title) gives nothing.
        static std::optional<Theme> fromRawValue(QStringView rawValue);
        QString rawValue() const;
        // "Air", "Bootstrap", "Elegant", "GitHub", "Spendor": what the settings picker shows.
        QString title() const;
        static const QList<Theme>& allCases();

    private:
        Value m_value;
    };

    Theme theme = Theme::github;

    bool operator==(const MarkdownOption& other) const { return theme == other.theme; }

    // JSON form: {"theme": raw value}. Decoding needs "theme" with a known raw value and
    // ignores other members.
    void encode(plimsworth::JsonEncoder& encoder) const;
    static MarkdownOption decode(const plimsworth::JsonDecoder& decoder);
};

} // namespace brindlet

template <>
struct plimsworth::JsonCoding<brindlet::MarkdownOption::Theme>
    : brindlet::rawvalue::RawValueJsonCoding<brindlet::MarkdownOption::Theme> {
};
