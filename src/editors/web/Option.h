#pragma once

#include "editors/web/Language.h"
#include "editors/web/RawValue.h"
#include "editors/web/Theme.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace brindlet {

// How indentation is typed. The raw values are the stored form: "" for spaces, "emacs" for tabs.
class IndentMethod {
public:
    enum Value : std::uint8_t { space, tab };

    constexpr IndentMethod(Value value) noexcept
        : m_value(value)
    {
    }
    constexpr operator Value() const noexcept { return m_value; }
    constexpr Value value() const noexcept { return m_value; }

    static std::optional<IndentMethod> fromRawValue(QStringView rawValue);
    QString rawValue() const;
    // "Spaces" or "Tabs".
    QString title() const;
    static const QList<IndentMethod>& allCases();

private:
    Value m_value;
};

// The keyboard scheme of the editor: stored, compared and offered, but not sent to the page.
class KeyBinding {
public:
    enum Value : std::uint8_t { normal, emacs, vim };

    constexpr KeyBinding(Value value) noexcept
        : m_value(value)
    {
    }
    constexpr operator Value() const noexcept { return m_value; }
    constexpr Value value() const noexcept { return m_value; }

    // Raw values: "" (normal), "emacs", "vim".
    static std::optional<KeyBinding> fromRawValue(QStringView rawValue);
    QString rawValue() const;
    // "Default", "Emacs" or "Vim".
    QString title() const;
    static const QList<KeyBinding>& allCases();

private:
    Value m_value;
};

// The settings of one code editor. A default-made Option is the application's default editor
// preference; callers change fields afterwards:
//
//     Option option;
//     option.language = Language::json;
//     option.isReadOnly = true;
struct Option {
    QString id; // the caller's own tag; never sent to the page
    Language language = Language::swift; // syntax mode
    Theme darkTheme = Theme::one_dark; // used while the colour scheme is dark
    Theme lightTheme = Theme::github; // used while the colour scheme is light
    bool isReadOnly = false;
    qint64 fontSize = 16;
    bool wraps = true; // soft line wrapping
    bool showsLineNumber = true;
    KeyBinding keyBinding = KeyBinding::normal;
    IndentMethod indentMethod = IndentMethod::space;
    qint64 indentWidth = 4; // tab size in columns, also a soft tab's width

    bool operator==(const Option& other) const;

    // JSON form: one object with all eleven keys, enumerations as their raw values. Decoding
    // needs every key with its JSON type and a known raw value; other keys are ignored.
    void encode(plimsworth::JsonEncoder& encoder) const;
    static Option decode(const plimsworth::JsonDecoder& decoder);
};

// The caret position the editor reports; both one-based.
struct Cursor {
    qint64 row = 1;
    qint64 col = 1;

    bool operator==(const Cursor&) const = default;
};

} // namespace brindlet

template <>
struct plimsworth::JsonCoding<brindlet::IndentMethod> : brindlet::rawvalue::RawValueJsonCoding<brindlet::IndentMethod> {
};
template <>
struct plimsworth::JsonCoding<brindlet::KeyBinding> : brindlet::rawvalue::RawValueJsonCoding<brindlet::KeyBinding> {
};
