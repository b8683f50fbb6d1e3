/*
 * Converts text to the chosen case style and maps the styles to and from their titles. The work is
 * in converted(), which depends only on its arguments: convert() calls it with the current choice,
 * conversion() packs it with a copy of that choice. Styles that join words first change the case
 * of the whole text and then replace the spaces, since the spaces are what marks the words.
 * allCases() sets which styles are offered and in what order.
 */
#include "tools/text/ToolTextCaseManager.h"

#include "foundation/StringHelpers.h"

#include <QStringList>

namespace brindlet {

namespace StringHelpers = plimsworth::StringHelpers;

namespace {

// The words of the text: the pieces between spaces, empty pieces dropped.
QString joinedWords(const QString& text, QChar separator)
{
    // Only U+0020 parts words, so tabs and line breaks stay inside them: "a b\nc" joined with '_'
    // gives "a_b\nc". Spaces at the ends vanish and a run of them gives one separator: "  foo  bar
    // " becomes "foo_bar". Text of spaces alone gives an empty string.
    QString result;
    result.reserve(text.size());
    for (const QStringView word : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
        // Words are never empty, so an empty result means that this is the first one.
        if (!result.isEmpty()) {
            result.append(separator);
        }
        result.append(word);
    }
    return result;
}

QString joinedWords(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QStringView word : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
        result.append(word);
    }
    return result;
}

QString struckThrough(const QString& text)
{
    static constexpr char16_t stroke = u'\u0336';
    QString result;
    // Enough for one stroke per character, as a character takes at least one unit: "ab" becomes 4
    // units.
    result.reserve(text.size() * 2);
    StringHelpers::forEachCharacter(text, [&](qsizetype start, qsizetype end) {
        result.append(QStringView(text).mid(start, end - start));
        // A combining mark applies to the character before it, so it follows the whole character,
        // not each UTF-16 unit.
        result.append(QChar(stroke));
    });
    return result;
}

QString reversed(const QString& text)
{
    QString result(text.size(), Qt::Uninitialized);
    // Filled from the back while the text is read from the front. For "x" and then a character of
    // two units, x lands at 2 and the pair at 0 and 1, its units still in order. The string starts
    // uninitialized, so the ranges must cover the text without gaps.
    QChar* out = result.data() + text.size();
    StringHelpers::forEachCharacter(text, [&](qsizetype start, qsizetype end) {
        out -= end - start;
        std::copy(text.constData() + start, text.constData() + end, out);
    });
    return result;
}

} // namespace

ToolTextCaseManager& ToolTextCaseManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolTextCaseManager* const instance = new ToolTextCaseManager;
    return *instance;
}

ToolTextCaseManager::ToolTextCaseManager(QObject* parent)
    : ToolChoiceManager(parent)
{
}

const QList<ToolTextCaseManager::Transform>& ToolTextCaseManager::allCases()
{
    // choiceTitles() follows this order, and transform(rawValue) searches only this list: a style
    // left out could be neither offered nor found by its title.
    static const QList<Transform> cases = { Transform::none, Transform::uppercase, Transform::lowercase,
        Transform::snakeCase, Transform::camelCase, Transform::titleCase, Transform::constantCase, Transform::kebabCase,
        Transform::cobolCase, Transform::strikeThrough, Transform::reverse };
    return cases;
}

QString ToolTextCaseManager::rawValue(Transform transform)
{
    // These strings are both the titles shown and the keys that transform(rawValue) looks up, so
    // rewording one also changes what is recognised.
    switch (transform) {
    case Transform::none:
        return QStringLiteral("None");
    case Transform::uppercase:
        return QStringLiteral("UPPER CASE");
    case Transform::lowercase:
        return QStringLiteral("lower case");
    case Transform::snakeCase:
        return QStringLiteral("snake_case");
    case Transform::camelCase:
        return QStringLiteral("camelCase");
    case Transform::titleCase:
        return QStringLiteral("Title Case");
    case Transform::constantCase:
        return QStringLiteral("CONSTANT_CASE");
    case Transform::kebabCase:
        return QStringLiteral("kebab-case");
    case Transform::cobolCase:
        return QStringLiteral("COBOL-CASE");
    case Transform::strikeThrough:
        return QStringLiteral("Strikethrough");
    case Transform::reverse:
        return QStringLiteral("Reverse");
    }
    return QString();
}

std::optional<ToolTextCaseManager::Transform> ToolTextCaseManager::transform(const QString& rawValue)
{
    for (Transform candidate : allCases()) {
        // An exact comparison, case included: "snake_case" finds its style, "Snake_Case" gives
        // nullopt.
        if (ToolTextCaseManager::rawValue(candidate) == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

QStringList ToolTextCaseManager::choiceTitles() const
{
    QStringList titles;
    for (Transform candidate : allCases()) {
        titles << rawValue(candidate);
    }
    return titles;
}

QString ToolTextCaseManager::convert(const QString& text) const
{
    return converted(transform(), text);
}

QString ToolTextCaseManager::converted(Transform transform, const QString& text)
{
    switch (transform) {
    case Transform::none:
        return text;
    case Transform::uppercase:
        return StringHelpers::uppercased(text);
    case Transform::lowercase:
        return StringHelpers::lowercased(text);
    case Transform::snakeCase:
        // Existing capitals do not part words: "Hello World" gives "hello_world", but "helloWorld"
        // gives "helloworld".
        return joinedWords(StringHelpers::lowercased(text), u'_');
    case Transform::camelCase:
        // Capitalized while the spaces still mark the words, then joined: "hello big world",
        // "Hello Big World", "HelloBigWorld", "helloBigWorld".
        return StringHelpers::lowercasingFirstLetter(joinedWords(StringHelpers::capitalized(text)));
    case Transform::titleCase:
        return StringHelpers::capitalized(text);
    case Transform::constantCase:
        return joinedWords(StringHelpers::uppercased(text), u'_');
    case Transform::kebabCase:
        return joinedWords(StringHelpers::lowercased(text), u'-');
    case Transform::cobolCase:
        return joinedWords(StringHelpers::uppercased(text), u'-');
    case Transform::strikeThrough:
        return struckThrough(text);
    case Transform::reverse:
        return reversed(text);
    }
    // Reached only by a value outside the cases above; the text then passes through unchanged.
    return text;
}

ToolIOManager::Conversion ToolTextCaseManager::conversion() const
{
    // Copied so that the function holds no reference to the manager: a later choice does not alter
    // a conversion already handed out.
    const Transform chosen = transform();
    return [chosen](const QString& text) { return converted(chosen, text); };
}

} // namespace brindlet
