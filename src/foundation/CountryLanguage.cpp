/*
 * Keeps an ordered table of language-region identifiers and derives a default country from it by
 * taking the first entry whose language matches. The table is turned into strings once, on the
 * first call to identifiers(), and countryCode() scans that same list from the front. The order of
 * the entries is therefore part of the behaviour.
 */
#include "foundation/CountryLanguage.h"

namespace plimsworth {

const QStringList& CountryLanguage::identifiers()
{
    // Built on first use and kept until the program exits, so callers may hold on to the returned
    // reference.
    static const QStringList list = [] {
        // The first entry of a language decides its default country: "de-DE" stands before
        // "de-AT", so "de" gives "DE". Sorting the table alphabetically would change that to "AT".
        static constexpr const char* all[] = { "af-ZA", "am-ET", "ar-AE", "ar-BH", "ar-DZ", "ar-EG", "ar-IQ", "ar-JO",
            "ar-KW", "ar-LB", "ar-LY", "ar-MA", "arn-CL", "ar-OM", "ar-QA", "ar-SA", "ar-SY", "ar-TN", "ar-YE", "as-IN",
            "az-Cyrl-AZ", "az-Latn-AZ", "ba-RU", "be-BY", "bg-BG", "bn-BD", "bn-IN", "bo-CN", "br-FR", "bs-Cyrl-BA",
            "bs-Latn-BA", "ca-ES", "co-FR", "cs-CZ", "cy-GB", "da-DK", "de-DE", "de-AT", "de-CH", "de-LI", "de-LU",
            "dsb-DE", "dv-MV", "el-GR", "en-US", "en-029", "en-AU", "en-BZ", "en-CA", "en-GB", "en-IE", "en-IN",
            "en-JM", "en-MY", "en-NZ", "en-PH", "en-SG", "en-TT", "en-ZA", "en-ZW", "es-ES", "es-AR", "es-BO", "es-CL",
            "es-CO", "es-CR", "es-DO", "es-EC", "es-GT", "es-HN", "es-MX", "es-NI", "es-PA", "es-PE", "es-PR", "es-PY",
            "es-SV", "es-US", "es-UY", "es-VE", "et-EE", "eu-ES", "fa-IR", "fi-FI", "fil-PH", "fo-FO", "fr-FR", "fr-BE",
            "fr-CA", "fr-CH", "fr-LU", "fr-MC", "fy-NL", "ga-IE", "gd-GB", "gl-ES", "gsw-FR", "gu-IN", "ha-Latn-NG",
            "he-IL", "hi-IN", "hr-BA", "hr-HR", "hsb-DE", "hu-HU", "hy-AM", "id-ID", "ig-NG", "ii-CN", "is-IS", "it-IT",
            "it-CH", "iu-Cans-CA", "iu-Latn-CA", "ja-JP", "ka-GE", "kk-KZ", "kl-GL", "km-KH", "kn-IN", "kok-IN",
            "ko-KR", "ky-KG", "lb-LU", "lo-LA", "lt-LT", "lv-LV", "mi-NZ", "mk-MK", "ml-IN", "mn-MN", "mn-Mong-CN",
            "moh-CA", "mr-IN", "ms-BN", "ms-MY", "mt-MT", "nb-NO", "ne-NP", "nl-NL", "nl-BE", "nn-NO", "nso-ZA",
            "oc-FR", "or-IN", "pa-IN", "pl-PL", "prs-AF", "ps-AF", "pt-PT", "pt-BR", "qut-GT", "quz-BO", "quz-EC",
            "quz-PE", "rm-CH", "ro-RO", "ru-RU", "rw-RW", "sah-RU", "sa-IN", "se-SE", "se-FI", "se-NO", "si-LK",
            "sk-SK", "sl-SI", "sma-NO", "sma-SE", "smj-NO", "smj-SE", "smn-FI", "sms-FI", "sq-AL", "sr-Cyrl-BA",
            "sr-Cyrl-CS", "sr-Cyrl-ME", "sr-Cyrl-RS", "sr-Latn-BA", "sr-Latn-CS", "sr-Latn-ME", "sr-Latn-RS", "sv-SE",
            "sv-FI", "sw-KE", "syr-SY", "ta-IN", "te-IN", "tg-Cyrl-TJ", "th-TH", "tk-TM", "tn-ZA", "tr-TR", "tt-RU",
            "tzm-Latn-DZ", "ug-CN", "uk-UA", "ur-PK", "uz-Cyrl-UZ", "uz-Latn-UZ", "vi-VN", "wo-SN", "xh-ZA", "yo-NG",
            "zh-CN", "zh-HK", "zh-MO", "zh-SG", "zh-TW", "zu-ZA" };
        QStringList result;
        result.reserve(std::size(all));
        for (const char* identifier : all) {
            result.append(QString::fromLatin1(identifier));
        }
        return result;
    }();
    return list;
}

std::optional<QString> CountryLanguage::countryCode(const QString& language)
{
    // The added hyphen makes the whole language match. Without it "sa" would stop at "sah-RU" and
    // give "RU" instead of reaching "sa-IN". An empty argument becomes "-", which starts no entry,
    // so the result is std::nullopt.
    const QString prefix = language.section(u'-', 0, 0) + u'-';
    for (const QString& identifier : identifiers()) {
        if (identifier.startsWith(prefix, Qt::CaseSensitive)) {
            // Taking the last part skips a script in the middle: "az" finds "az-Cyrl-AZ" and gives
            // "AZ".
            return identifier.section(u'-', -1);
        }
    }
    return std::nullopt;
}

} // namespace plimsworth
