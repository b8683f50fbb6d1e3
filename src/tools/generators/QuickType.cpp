/*
 * Maps the choices of a model-generation request to the texts and JSON that other code consumes.
 * The small enum classes each give a raw value for exchange and a title for display, with
 * allCases() as the list their fromRawValue() searches. Options combines them and has two outputs:
 * orderedMembers() feeds both encode() and jsonText(), while rendererOptionsText() merges the two
 * renderer structs into a JavaScript literal. Nothing here changes the options, so the outputs can
 * be asked for in any order.
 */
#include "tools/generators/QuickType.h"

#include <QJsonObject>

namespace brindlet {

std::optional<QuickType::Source> QuickType::Source::fromRawValue(QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString QuickType::Source::rawValue() const
{
    return QStringLiteral("JSON");
}

QString QuickType::Source::title() const
{
    return QStringLiteral("JSON");
}

::brindlet::Language QuickType::Source::editorLanguage() const
{
    return ::brindlet::Language::json;
}

const QList<QuickType::Source>& QuickType::Source::allCases()
{
    // The argument equals the number of enumerators, which count up from 0 without gaps. Adding a
    // case means raising it, here and in the other allCases().
    static const QList<Source> cases = rawvalue::casesUpTo<Source>(1);
    return cases;
}

std::optional<QuickType::Language> QuickType::Language::fromRawValue(QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString QuickType::Language::rawValue() const
{
    // These texts are an exchange format, not labels: fromRawValue() reads them back and the
    // options carry them as "lang", so rewording one changes what the script is asked for.
    switch (m_value) {
    case swift:
        return QStringLiteral("swift");
    case java:
        return QStringLiteral("java");
    case cpp:
        return QStringLiteral("cpp");
    case objc:
        return QStringLiteral("objc");
    case ts:
        return QStringLiteral("ts");
    case kotlin:
        return QStringLiteral("kotlin");
    }
    return {};
}

QString QuickType::Language::title() const
{
    switch (m_value) {
    case swift:
        return QStringLiteral("Swift");
    case java:
        return QStringLiteral("Java");
    case cpp:
        return QStringLiteral("C++");
    case objc:
        return QStringLiteral("Objective C");
    case ts:
        return QStringLiteral("Typescript");
    case kotlin:
        return QStringLiteral("Kotlin");
    }
    return {};
}

::brindlet::Language QuickType::Language::editorLanguage() const
{
    // The editor's mode names differ from the raw values for some languages: cpp maps to c_cpp,
    // objc to objectivec and ts to tsx. Hence a table of its own instead of a lookup by raw value.
    switch (m_value) {
    case swift:
        return ::brindlet::Language::swift;
    case java:
        return ::brindlet::Language::java;
    case cpp:
        return ::brindlet::Language::c_cpp;
    case objc:
        return ::brindlet::Language::objectivec;
    case ts:
        return ::brindlet::Language::tsx;
    case kotlin:
        return ::brindlet::Language::kotlin;
    }
    // Not reached for the declared enumerators; a mode must be returned in any case, and Swift is
    // also the default target.
    return ::brindlet::Language::swift;
}

const QList<QuickType::Language>& QuickType::Language::allCases()
{
    static const QList<Language> cases = rawvalue::casesUpTo<Language>(6);
    return cases;
}

std::optional<QuickType::SwiftOptions::ImplementProtocol> QuickType::SwiftOptions::ImplementProtocol::fromRawValue(
    QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString QuickType::SwiftOptions::ImplementProtocol::rawValue() const
{
    switch (m_value) {
    case none:
        return QStringLiteral("none");
    case hashable:
        return QStringLiteral("hashable");
    case equatable:
        return QStringLiteral("equatable");
    }
    return {};
}

QString QuickType::SwiftOptions::ImplementProtocol::title() const
{
    switch (m_value) {
    case none:
        return QStringLiteral("None");
    case hashable:
        return QStringLiteral("Hashable");
    case equatable:
        return QStringLiteral("Equatable");
    }
    return {};
}

const QList<QuickType::SwiftOptions::ImplementProtocol>& QuickType::SwiftOptions::ImplementProtocol::allCases()
{
    static const QList<ImplementProtocol> cases = rawvalue::casesUpTo<ImplementProtocol>(3);
    return cases;
}

void QuickType::RendererOptions::encode(plimsworth::JsonEncoder& encoder) const
{
    // The key is the hyphenated option name and not the field's name, so renaming the field leaves
    // the JSON as it is.
    encoder.encode(justTypes, "just-types");
}

void QuickType::SwiftOptions::encode(plimsworth::JsonEncoder& encoder) const
{
    encoder.encode(mutableProperties, "mutable-properties");
    // Written as its raw value, such as "none", through the JsonCoding specialisation in the
    // header.
    encoder.encode(implementProtocol, "protocol");
}

plimsworth::Json::OrderedMembers QuickType::Options::orderedMembers() const
{
    using plimsworth::Json::toJson;
    // The one list of keys behind both encode() and jsonText(): a new field that is left out here
    // is missing from both outputs.
    return {
        { QStringLiteral("source"), toJson(source) },
        { QStringLiteral("lang"), toJson(lang) },
        { QStringLiteral("typeName"), toJson(typeName) },
        { QStringLiteral("rendererOptions"), toJson(rendererOptions) },
        { QStringLiteral("allPropertiesOptional"), toJson(allPropertiesOptional) },
        { QStringLiteral("swift"), toJson(swift) },
    };
}

void QuickType::Options::encode(plimsworth::JsonEncoder& encoder) const
{
    for (const auto& [key, value] : orderedMembers()) {
        encoder.encode(value, key);
    }
}

QByteArray QuickType::Options::jsonText() const
{
    // Writes the member list directly, because passing through an encoded object would lose the
    // order.
    return plimsworth::Json::writeInOrder(orderedMembers());
}

namespace {

// The members of `value`'s JSON object; none when it cannot be encoded or is no object.
template <class T> QJsonObject jsonMembers(const T& value)
{
    // A failure gives an empty object instead of an exception, so rendererOptionsText() can still
    // merge whatever the other struct provides. toObject() likewise gives an empty object for a
    // value of another kind.
    try {
        return plimsworth::Json::toJson(value).toObject();
    } catch (const plimsworth::JsonError&) {
        return {};
    }
}

} // namespace

QString QuickType::Options::rendererOptionsText() const
{
    // The Swift keys go in whatever the target language: the script ignores them for others.
    QJsonObject merged = jsonMembers(rendererOptions);
    const QJsonObject swiftMembers = jsonMembers(swift);
    for (auto member = swiftMembers.begin(); member != swiftMembers.end(); ++member) {
        // insert() replaces an existing key, so a Swift option would win over a general one of the
        // same name; the present keys do not overlap.
        merged.insert(member.key(), member.value());
    }
    QString text;
    try {
        // Only these two structs go in. typeName can hold any text and has to stay out, since an
        // apostrophe in it would end a single-quoted string early once the quotes are swapped.
        text = QString::fromUtf8(plimsworth::Json::encode(merged));
    } catch (const plimsworth::JsonError&) {
        return QStringLiteral("{}");
    }
    // Keys and values are fixed words, so swapping the quotes gives the script's own literal.
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return text;
}

} // namespace brindlet
