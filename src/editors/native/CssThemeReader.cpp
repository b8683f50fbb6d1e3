/*
 * Turns the text of a style sheet into a list of rules that can be matched against nested class
 * names. `read` strips comments, cuts the text into preludes and blocks, and passes each prelude
 * part to `selector` and each block to `declarations`, which uses `colorValue` for colours. What
 * cannot be understood is left out instead of failing the whole sheet. `CssSelector::matches` and
 * `specificity`, together with the rule's `order`, give a caller what it needs to choose between
 * rules.
 */
#include "editors/native/CssThemeReader.h"

#include <QRegularExpression>

namespace gallimont {

namespace {

// Each comment becomes one space, so the words on either side of it do not run together. An
// unterminated comment swallows the rest of the sheet.
QString withoutComments(const QString& css)
{
    QString result;
    result.reserve(css.size());
    qsizetype index = 0;
    while (index < css.size()) {
        if (css.at(index) == QLatin1Char('/') && index + 1 < css.size() && css.at(index + 1) == QLatin1Char('*')) {
            const qsizetype end = css.indexOf(QLatin1String("*/"), index + 2);
            if (end < 0) {
                break;
            }
            index = end + 2;
            result.append(QLatin1Char(' '));
            continue;
        }
        result.append(css.at(index));
        ++index;
    }
    return result;
}

// ".a.b" -> {a, b}; anything but class names gives nothing.
std::optional<QSet<QString>> compound(const QString& text)
{
    static const QRegularExpression classes(QStringLiteral("^(\\.[A-Za-z_][A-Za-z0-9_-]*)+$"));
    if (!classes.match(text).hasMatch()) {
        return std::nullopt;
    }
    QSet<QString> names;
    for (const QString& name : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        names.insert(name);
    }
    return names;
}

// All parts must be plain class names or the whole selector is refused: ".a > .b" gives {{a},
// {b}}, while ".a span" gives nothing. Dropping just the odd part would make the selector match
// more than it says.
std::optional<CssSelector> selector(const QString& text)
{
    QString spaced = text;
    spaced.replace(QLatin1Char('>'), QLatin1Char(' ')); // a child is a descendant too
    const QStringList parts = spaced.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    CssSelector result;
    for (const QString& part : parts) {
        const std::optional<QSet<QString>> names = compound(part);
        if (!names) {
            return std::nullopt;
        }
        result.compounds.append(*names);
    }
    return result;
}

std::optional<bool> boldValue(const QString& value)
{
    if (value == QLatin1String("bold") || value == QLatin1String("bolder")) {
        return true;
    }
    if (value == QLatin1String("normal") || value == QLatin1String("lighter")) {
        return false;
    }
    bool isNumber = false;
    const int weight = value.toInt(&isNumber);
    if (isNumber) {
        // Numeric weights become a yes or no: 700 is bold, 400 is not.
        return weight >= 600;
    }
    return std::nullopt;
}

std::optional<bool> italicValue(const QString& value)
{
    // The prefix test also accepts an oblique with an angle, such as "oblique 10deg".
    if (value == QLatin1String("italic") || value.startsWith(QLatin1String("oblique"))) {
        return true;
    }
    if (value == QLatin1String("normal")) {
        return false;
    }
    return std::nullopt;
}

// Later declarations override earlier ones, but a value that cannot be read leaves the earlier one
// standing. `color` and `inheritsColor` exclude each other, so setting one clears the other.
CssStyle declarations(const QString& block)
{
    CssStyle style;
    for (const QString& declaration : block.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first colon separates, so a value may hold colons of its own.
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            continue;
        }
        const QString property = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed();
        value.remove(QLatin1String("!important"));
        value = value.trimmed();
        const QString lowered = value.toLower();
        if (property == QLatin1String("color")) {
            if (lowered == QLatin1String("inherit")) {
                style.color.reset();
                style.inheritsColor = true;
            } else if (const std::optional<QColor> color = CssThemeReader::colorValue(value)) {
                style.color = color;
                style.inheritsColor = false;
            }
        } else if (property == QLatin1String("background") || property == QLatin1String("background-color")) {
            if (const std::optional<QColor> color = CssThemeReader::colorValue(value)) {
                style.background = color;
            }
        } else if (property == QLatin1String("font-weight")) {
            if (const std::optional<bool> bold = boldValue(lowered)) {
                style.bold = bold;
            }
        } else if (property == QLatin1String("font-style")) {
            if (const std::optional<bool> italic = italicValue(lowered)) {
                style.italic = italic;
            }
        }
    }
    return style;
}

} // namespace

// Counts class names over all compounds: ".a.b .c" gives 3.
int CssSelector::specificity() const
{
    int count = 0;
    for (const QSet<QString>& names : compounds) {
        count += int(names.size());
    }
    return count;
}

// Walks from the element outwards. With compounds {{class}, {title}} and path {{hljs}, {class},
// {title}}, the last entries are compared first, then {class} is found at index 1 and the match
// succeeds. An element may carry more classes than the compound names, and ancestors that do not
// fit are passed over. An empty selector or path never matches.
bool CssSelector::matches(const QList<QStringList>& path) const
{
    if (compounds.isEmpty() || path.isEmpty()) {
        return false;
    }
    const auto holds = [](const QStringList& element, const QSet<QString>& names) {
        for (const QString& name : names) {
            if (!element.contains(name)) {
                return false;
            }
        }
        return true;
    };
    if (!holds(path.last(), compounds.last())) {
        return false;
    }
    // Descendant combinators only: the nearest matching ancestor is always the best choice.
    qsizetype element = path.size() - 2;
    for (qsizetype index = compounds.size() - 2; index >= 0; --index) {
        while (element >= 0 && !holds(path.at(element), compounds.at(index))) {
            --element;
        }
        if (element < 0) {
            return false;
        }
        --element;
    }
    return true;
}

// The pattern takes "rgb(...)" and "url(...)" as single words, spaces included, so nothing inside
// an address is tried as a colour. A word that gives no colour is passed over and the next one is
// tried.
std::optional<QColor> CssThemeReader::colorValue(const QString& value)
{
    static const QRegularExpression words(
        QStringLiteral("rgba?\\([^)]*\\)|url\\([^)]*\\)|[^\\s]+"), QRegularExpression::CaseInsensitiveOption);
    for (auto match = words.globalMatch(value); match.hasNext();) {
        const QString word = match.next().captured(0);
        if (word.startsWith(QLatin1String("url("), Qt::CaseInsensitive)) {
            continue;
        }
        if (word.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)) {
            static const QRegularExpression numbers(QStringLiteral("[0-9.]+%?"));
            QList<double> parts;
            for (auto number = numbers.globalMatch(word); number.hasNext();) {
                const QString text = number.next().captured(0);
                // Scales a percentage to the 0 to 255 range of plain channel numbers: 100% becomes
                // 255.
                parts.append(text.endsWith(QLatin1Char('%')) ? text.chopped(1).toDouble() * 2.55 : text.toDouble());
            }
            if (parts.size() >= 3) {
                QColor color
                    = QColor::fromRgbF(float(parts[0] / 255.0), float(parts[1] / 255.0), float(parts[2] / 255.0));
                if (parts.size() >= 4) {
                    color.setAlphaF(float(std::min(parts[3], 1.0)));
                }
                return color;
            }
            continue;
        }
        // Nine characters means "#rrggbbaa". For "#18191480" the colour is read from "#181914" and
        // the alpha from "80", which is 128.
        if (word.startsWith(QLatin1Char('#')) && word.size() == 9) {
            // CSS puts alpha last, Qt first.
            const QColor rgb(word.left(7));
            bool ok = false;
            const int alpha = word.right(2).toInt(&ok, 16);
            if (rgb.isValid() && ok) {
                QColor color = rgb;
                color.setAlpha(alpha);
                return color;
            }
            continue;
        }
        const QColor color = QColor::fromString(word);
        if (color.isValid()) {
            return color;
        }
    }
    return std::nullopt;
}

QList<CssRule> CssThemeReader::read(const QString& css)
{
    const QString text = withoutComments(css);
    QList<CssRule> rules;
    qsizetype index = 0;
    int order = 0;
    while (index < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), index);
        if (open < 0) {
            break;
        }
        const QString prelude = text.mid(index, open - index).trimmed();
        // The block's end, counting nested braces (an @media block holds rules).
        int depth = 1;
        qsizetype close = open + 1;
        for (; close < text.size() && depth > 0; ++close) {
            if (text.at(close) == QLatin1Char('{')) {
                ++depth;
            } else if (text.at(close) == QLatin1Char('}')) {
                --depth;
            }
        }
        // `close` stands one past the closing brace, hence the 2: for "{ab}" `open` is 0, `close`
        // is 4 and the length is 2.
        const QString block = text.mid(open + 1, close - open - 2);
        index = close;
        if (prelude.startsWith(QLatin1Char('@'))) {
            continue;
        }
        CssRule rule;
        for (const QString& part : prelude.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // An unreadable part is dropped alone: ".a, p" keeps the rule for ".a".
            if (const std::optional<CssSelector> parsed = selector(part)) {
                rule.selectors.append(*parsed);
            }
        }
        if (rule.selectors.isEmpty()) {
            continue;
        }
        rule.style = declarations(block);
        // Only rules that are kept take a number, so `order` equals the rule's index in the
        // result.
        rule.order = order++;
        rules.append(rule);
    }
    return rules;
}

} // namespace gallimont
