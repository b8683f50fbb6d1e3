#pragma once

// Helpers shared by the editor's enumerations with raw values.

#include "foundation/json/Json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace brindlet::rawvalue {

// Looks `rawValue` up among the raw values of an enumeration's cases.
template <typename Enumeration>
inline std::optional<Enumeration> matchRawValue(QStringView rawValue, const QList<Enumeration>& cases)
{
    for (const Enumeration candidate : cases) {
        if (candidate.rawValue() == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

template <typename Enumeration> QList<Enumeration> casesUpTo(int count)
{
    QList<Enumeration> result;
    for (int index = 0; index < count; ++index) {
        result.append(Enumeration(static_cast<typename Enumeration::Value>(index)));
    }
    return result;
}

// The JSON form of an enumeration with raw values: its raw value as a string. Decoding fails
// with typeMismatch for a non-string and dataCorrupted for an unknown raw value.
template <typename Enumeration> struct RawValueJsonCoding {
    static void encode(const Enumeration& value, plimsworth::JsonEncoder& encoder)
    {
        encoder.encodeValue(value.rawValue());
    }
    static Enumeration decode(const plimsworth::JsonDecoder& decoder)
    {
        const QString raw = decoder.decodeValue<QString>();
        if (const std::optional<Enumeration> value = Enumeration::fromRawValue(raw)) {
            return *value;
        }
        throw decoder.dataCorrupted(QStringLiteral("unknown raw value \"%1\"").arg(raw));
    }
};

// Upper-cases the first letter of every blank-separated word and lower-cases the rest.
inline QString capitalizedWords(QString text)
{
    bool startOfWord = true;
    for (QChar& character : text) {
        if (character.isSpace()) {
            startOfWord = true;
            continue;
        }
        character = startOfWord ? character.toUpper() : character.toLower();
        startOfWord = false;
    }
    return text;
}

} // namespace brindlet::rawvalue
