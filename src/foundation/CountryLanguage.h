#pragma once

// A fixed list of language-region identifiers, and a default country for a language.
//
//   CountryLanguage::countryCode(QStringLiteral("de"));     // "DE"
//   CountryLanguage::countryCode(QStringLiteral("pt-BR"));  // "PT": the language alone decides
//   CountryLanguage::countryCode(QStringLiteral("en_US"));  // std::nullopt

#include <QString>
#include <QStringList>

#include <optional>

namespace plimsworth {

class CountryLanguage {
public:
    CountryLanguage() = delete;

    // 210 identifiers ("af-ZA", "az-Cyrl-AZ", ...) in their fixed order.
    static const QStringList& identifiers();
    // The region of the first identifier of the argument's language (the part before the first
    // "-"), compared case-sensitively; std::nullopt when no identifier has that language.
    static std::optional<QString> countryCode(const QString& language);
};

} // namespace plimsworth
