#include "tools/text/ToolRegexManager.h"

#include <QTextCharFormat>

namespace brindlet {

using plimsworth::RegularExpression;

namespace {

QString rangeId(const plimsworth::TextRange& range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

QString ToolRegexMatch::Group::id() const
{
    return rangeId(range);
}

QString ToolRegexMatch::id() const
{
    QString id;
    for (const Group& group : groups) {
        id += group.id();
    }
    return id;
}

plimsworth::Color ToolRegexMatch::color(int index)
{
    const QStringList& hexes = plimsworth::Color::flatHashHexes();
    return plimsworth::Color(hexes.at(index % hexes.size()));
}

QColor ToolRegexMatch::textColor(const plimsworth::Color& background)
{
    const QColor label = plimsworth::Color::label().toQColor();
    const auto contrast = [&background](const QColor& text) {
        return plimsworth::Color::fromRgb(text.redF(), text.greenF(), text.blueF()).contrastRatio(background);
    };
    if (contrast(label) >= minimumTextContrast) {
        return label;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(black) >= contrast(white) ? black : white;
}

ToolRegexManager& ToolRegexManager::shared()
{
    static auto* instance = new ToolRegexManager;
    return *instance;
}

ToolRegexManager::ToolRegexManager(QObject* parent)
    : QObject(parent)
{
}

void ToolRegexManager::setPattern(const QString& pattern)
{
    if (pattern == m_pattern) {
        return;
    }
    m_pattern = pattern;
    emit patternChanged();
}

void ToolRegexManager::setText(const AttributedText& text)
{
    if (text == m_text) {
        return;
    }
    const bool characters = text.string != m_text.string;
    m_text = text;
    emit textChanged();
    if (characters) {
        emit charactersChanged();
    }
}

void ToolRegexManager::setCharacters(const QString& characters)
{
    setText(AttributedText::plain(characters));
}

void ToolRegexManager::storeText(const AttributedText& text)
{
    // The tool's own highlighting: the characters stay, so no new run follows.
    if (text == m_text) {
        return;
    }
    m_text = text;
    emit textChanged();
}

void ToolRegexManager::setOption(RegularExpression::Option option, bool on)
{
    const Options options = on ? (m_options | option) : (m_options & ~Options(option));
    if (options == m_options) {
        return;
    }
    m_options = options;
    emit optionsChanged();
}

void ToolRegexManager::evaluate()
{
    const auto expression = RegularExpression::compile(m_pattern, m_options);
    if (!expression) {
        return; // keep the last matches and highlights
    }
    const QString characters = m_text.string;
    const std::optional<QList<plimsworth::TextMatch>> found = expression->matches(characters, m_timeLimit);
    const bool timedOut = !found.has_value();

    QList<Match> matches;
    AttributedText highlighted = AttributedText::plain(characters);
    if (found) {
        matches.reserve(found->size());
        for (qsizetype i = 0; i < found->size(); ++i) {
            const plimsworth::TextMatch& result = found->at(i);
            Match match;
            match.index = int(i);
            for (int k = 0; k < result.numberOfRanges(); ++k) {
                const plimsworth::TextRange range = result.range(k);
                if (!range.isFound()) {
                    continue; // a group that took no part in this match
                }
                const Match::Group group { k, range, Match::color(k), result.text(characters, k) };
                match.groups.append(group);
                // Later groups are applied later, so a capture group shows over the whole match.
                QTextLayout::FormatRange format;
                format.start = int(range.location);
                format.length = int(range.length);
                format.format.setBackground(group.color.toQColor());
                format.format.setForeground(ToolRegexMatch::textColor(group.color));
                highlighted.ranges.append(format);
            }
            matches.append(std::move(match));
        }
    }

    const bool changed = matches != m_matches || timedOut != m_timedOut;
    m_matches = std::move(matches);
    m_timedOut = timedOut;
    if (changed) {
        emit matchesChanged();
    }
    if (m_matches.isEmpty()) {
        clearHighlights();
    } else {
        storeText(highlighted);
    }
}

void ToolRegexManager::clearHighlights()
{
    AttributedText cleared = m_text;
    QList<QTextLayout::FormatRange> kept;
    for (QTextLayout::FormatRange range : std::as_const(cleared.ranges)) {
        if (range.format.hasProperty(QTextFormat::BackgroundBrush)) {
            range.format.clearForeground(); // the text colour that went with the highlight
        }
        range.format.clearBackground();
        if (!range.format.properties().isEmpty()) {
            kept.append(range);
        }
    }
    cleared.ranges = kept;
    storeText(cleared);
}

void ToolRegexManager::scheduleEvaluate()
{
    m_debouncer.schedule([this] { evaluate(); });
}

const QList<RegularExpression::Option>& ToolRegexManager::allOptions()
{
    static const QList<RegularExpression::Option> options { RegularExpression::caseInsensitive,
        RegularExpression::allowCommentsAndWhitespace, RegularExpression::ignoreMetacharacters,
        RegularExpression::dotMatchesLineSeparators, RegularExpression::anchorsMatchLines,
        RegularExpression::useUnixLineSeparators, RegularExpression::useUnicodeWordBoundaries };
    return options;
}

QString ToolRegexManager::title(RegularExpression::Option option)
{
    switch (option) {
    case RegularExpression::caseInsensitive:
        return QStringLiteral("Case insensitive");
    case RegularExpression::allowCommentsAndWhitespace:
        return QStringLiteral("Allow comments and whitespace");
    case RegularExpression::ignoreMetacharacters:
        return QStringLiteral("Ignore meta characters");
    case RegularExpression::dotMatchesLineSeparators:
        return QStringLiteral("Dot matches line separators");
    case RegularExpression::anchorsMatchLines:
        return QStringLiteral("Anchor match lines");
    case RegularExpression::useUnixLineSeparators:
        return QStringLiteral("Unix line separators");
    case RegularExpression::useUnicodeWordBoundaries:
        return QStringLiteral("Unicode word boundaries");
    }
    return QString();
}

QString ToolRegexManager::help(RegularExpression::Option option)
{
    switch (option) {
    case RegularExpression::caseInsensitive:
        return QStringLiteral("Match letters in the pattern independent of case.");
    case RegularExpression::allowCommentsAndWhitespace:
        return QStringLiteral("Ignore whitespace and #-prefixed comments in the pattern.");
    case RegularExpression::ignoreMetacharacters:
        return QStringLiteral("Treat the entire pattern as a literal string.");
    case RegularExpression::dotMatchesLineSeparators:
        return QStringLiteral("Allow . to match any character, including line separators.");
    case RegularExpression::anchorsMatchLines:
        return QStringLiteral("Allow ^ and $ to match the start and end of lines.");
    case RegularExpression::useUnixLineSeparators:
        return QStringLiteral("Treat only \\n as a line separator");
    case RegularExpression::useUnicodeWordBoundaries:
        return QStringLiteral("Use Unicode TR#29 to specify word boundaries");
    }
    return QString();
}

} // namespace brindlet
