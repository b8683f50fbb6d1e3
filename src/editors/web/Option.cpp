/*
 * Compares editor settings, converts them to and from JSON, and maps the indent and key binding
 * enumerations to stored strings and titles. Encoding an enumeration goes through its rawValue;
 * decoding goes through fromRawValue, which searches allCases for the case whose rawValue is
 * equal. A case therefore has to be in allCases to be read back, and its stored string has to
 * differ from those of its siblings.
 */
#include "editors/web/Option.h"

#include "editors/web/RawValue.h"

namespace brindlet {

bool Option::operator==(const Option& other) const
{
    // The caller's tag counts as well: two options with equal settings but different ids are
    // unequal. A new field has to be added here, in encode and in decode.
    return id == other.id && language == other.language && darkTheme == other.darkTheme
        && lightTheme == other.lightTheme && isReadOnly == other.isReadOnly && fontSize == other.fontSize
        && wraps == other.wraps && showsLineNumber == other.showsLineNumber && keyBinding == other.keyBinding
        && indentMethod == other.indentMethod && indentWidth == other.indentWidth;
}

void Option::encode(plimsworth::JsonEncoder& encoder) const
{
    // These keys are the stored format and must stay the same as those in decode; renaming one
    // makes options stored earlier unreadable.
    encoder.encode(id, "id");
    encoder.encode(language, "language");
    encoder.encode(darkTheme, "darkTheme");
    encoder.encode(lightTheme, "lightTheme");
    encoder.encode(isReadOnly, "isReadOnly");
    encoder.encode(fontSize, "fontSize");
    encoder.encode(wraps, "wraps");
    encoder.encode(showsLineNumber, "showsLineNumber");
    encoder.encode(keyBinding, "keyBinding");
    encoder.encode(indentMethod, "indentMethod");
    encoder.encode(indentWidth, "indentWidth");
}

Option Option::decode(const plimsworth::JsonDecoder& decoder)
{
    // The defaults set here are all overwritten below, so none stands in for a missing key: that
    // fails the whole decode.
    Option option;
    option.id = decoder.decode<QString>("id");
    option.language = decoder.decode<Language>("language");
    option.darkTheme = decoder.decode<Theme>("darkTheme");
    option.lightTheme = decoder.decode<Theme>("lightTheme");
    option.isReadOnly = decoder.decode<bool>("isReadOnly");
    option.fontSize = decoder.decode<qint64>("fontSize");
    option.wraps = decoder.decode<bool>("wraps");
    option.showsLineNumber = decoder.decode<bool>("showsLineNumber");
    option.keyBinding = decoder.decode<KeyBinding>("keyBinding");
    option.indentMethod = decoder.decode<IndentMethod>("indentMethod");
    option.indentWidth = decoder.decode<qint64>("indentWidth");
    return option;
}

std::optional<IndentMethod> IndentMethod::fromRawValue(QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString IndentMethod::rawValue() const
{
    // Tabs are stored as "emacs", not under their title, so changing this string would stop stored
    // options from matching.
    return m_value == tab ? QStringLiteral("emacs") : QString(QLatin1String(""));
}

QString IndentMethod::title() const
{
    return m_value == tab ? QStringLiteral("Tabs") : QStringLiteral("Spaces");
}

const QList<IndentMethod>& IndentMethod::allCases()
{
    // The count must equal the number of enumerators, which run from 0 without gaps: 2 gives space
    // (0) and tab (1). With a smaller count the last case could be written but not read back.
    static const QList<IndentMethod> cases = rawvalue::casesUpTo<IndentMethod>(2);
    return cases;
}

std::optional<KeyBinding> KeyBinding::fromRawValue(QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString KeyBinding::rawValue() const
{
    switch (m_value) {
    case emacs:
        return QStringLiteral("emacs");
    case vim:
        return QStringLiteral("vim");
    // Leaves the switch for the return below it, which also covers a value outside the
    // enumeration.
    case normal:
        break;
    }
    return QString(QLatin1String(""));
}

QString KeyBinding::title() const
{
    switch (m_value) {
    case emacs:
        return QStringLiteral("Emacs");
    case vim:
        return QStringLiteral("Vim");
    case normal:
        break;
    }
    return QStringLiteral("Default");
}

const QList<KeyBinding>& KeyBinding::allCases()
{
    static const QList<KeyBinding> cases = rawvalue::casesUpTo<KeyBinding>(3);
    return cases;
}

} // namespace brindlet
