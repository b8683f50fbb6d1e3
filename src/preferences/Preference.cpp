/*
 * Compares the user's settings and converts them to and from JSON. encode() writes each member
 * under a fixed name, and decode() reads the same names one at a time, catching JSON errors per
 * member so that one bad entry does not discard the rest. The appearance has its own pair of
 * steps, because its case is stored as a member name rather than as a value. A new setting has to
 * be added to the comparison, encode() and decode() alike.
 */
#include "preferences/Preference.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace brindlet {

namespace {

// These names are the member names in the stored JSON, used for both writing and reading, so
// changing one makes appearances saved under it unreadable.
QString appearanceName(Preference::Appearance appearance)
{
    switch (appearance) {
    case Preference::Appearance::dark:
        return QStringLiteral("dark");
    case Preference::Appearance::light:
        return QStringLiteral("light");
    case Preference::Appearance::system:
        break;
    }
    return QStringLiteral("system");
}

// {"<case>": {}}: exactly one member named after a case, holding an object (whose contents
// do not matter); members with other names are ignored.
Preference::Appearance decodeAppearance(const plimsworth::JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::Object, QStringLiteral("an object"));
    std::optional<Preference::Appearance> found;
    for (const Preference::Appearance candidate : Preference::allAppearances()) {
        const QString name = appearanceName(candidate);
        if (!decoder.contains(name)) {
            continue;
        }
        // With both "dark" and "light" present, dark is found first and light then throws, rather
        // than one winning by order.
        if (found) {
            throw decoder.dataCorrupted(QStringLiteral("more than one appearance"));
        }
        // The result is dropped: the call only checks that the member holds an object.
        decoder.decode<QJsonObject>(name);
        found = candidate;
    }
    if (!found) {
        throw decoder.dataCorrupted(QStringLiteral("no appearance"));
    }
    return *found;
}

// The member under `key`, or `fallback` when it is missing or does not decode.
template <class T> T memberOr(const plimsworth::JsonDecoder& decoder, const char* key, T fallback)
{
    try {
        // Only JsonError leads to the fallback; any other exception leaves decode().
        return decoder.decode<T>(key);
    } catch (const plimsworth::JsonError&) {
        decoder.noteFallback();
        return fallback;
    }
}

} // namespace

const QList<Preference::Appearance>& Preference::allAppearances()
{
    static const QList<Appearance> cases = { Appearance::system, Appearance::dark, Appearance::light };
    return cases;
}

bool Preference::operator==(const Preference& other) const
{
    return enablesSync == other.enablesSync && usesHaptic == other.usesHaptic && accentColorHex == other.accentColorHex
        && editor == other.editor && markdownOption == other.markdownOption && favoriteTools == other.favoriteTools
        && _appearance == other._appearance && showsInMenuBar == other.showsInMenuBar;
}

void Preference::encode(plimsworth::JsonEncoder& encoder) const
{
    encoder.encode(enablesSync, "enablesSync");
    encoder.encode(usesHaptic, "usesHaptic");
    encoder.encodeIfPresent(accentColorHex, "accentColorHex");
    encoder.encode(editor, "editor");
    encoder.encode(markdownOption, "markdownOption");
    // A QSet has no dependable order, so sorting gives equal sets the same JSON.
    QStringList tools(favoriteTools.begin(), favoriteTools.end());
    std::sort(tools.begin(), tools.end());
    encoder.encode(tools, "favoriteTools");
    if (_appearance) {
        // A forced dark scheme is written as {"dark": {}}.
        encoder.encode(QJsonObject { { appearanceName(*_appearance), QJsonObject() } }, "_appearance");
    }
    encoder.encode(showsInMenuBar, "showsInMenuBar");
}

Preference Preference::decode(const plimsworth::JsonDecoder& decoder)
{
    // The fallbacks come from a default-constructed value, which keeps the initialisers in the
    // struct their only source.
    const Preference defaults;
    Preference preference;
    preference.enablesSync = memberOr(decoder, "enablesSync", defaults.enablesSync);
    preference.usesHaptic = memberOr(decoder, "usesHaptic", defaults.usesHaptic);
    // This does not go through memberOr(), because a missing colour is a normal state that
    // encode() produces itself, and it must not be noted as a fallback.
    try {
        preference.accentColorHex = decoder.decodeIfPresent<QString>("accentColorHex");
    } catch (const plimsworth::JsonError&) {
        decoder.noteFallback();
        preference.accentColorHex = defaults.accentColorHex;
    }
    preference.editor = memberOr(decoder, "editor", defaults.editor);
    preference.markdownOption = memberOr(decoder, "markdownOption", defaults.markdownOption);
    preference.favoriteTools = memberOr(decoder, "favoriteTools", defaults.favoriteTools);
    try {
        const std::optional<QJsonValue> appearance = decoder.decodeIfPresent<QJsonValue>("_appearance");
        // An explicit null counts as absent and notes no fallback.
        if (appearance && !appearance->isNull()) {
            // The nested decoder starts at the inner value, so it is given the outer path plus
            // this member's name to keep its coding path complete.
            preference._appearance = decodeAppearance(plimsworth::JsonDecoder(
                *appearance, decoder.codingPath() + QStringList { QStringLiteral("_appearance") }));
        }
    } catch (const plimsworth::JsonError&) {
        decoder.noteFallback();
        preference._appearance = defaults._appearance;
    }
    preference.showsInMenuBar = memberOr(decoder, "showsInMenuBar", defaults.showsInMenuBar);
    return preference;
}

} // namespace brindlet
