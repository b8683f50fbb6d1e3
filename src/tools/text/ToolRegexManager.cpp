/*
 * Evaluates a regular expression on a worker and turns the result into a match list and coloured
 * highlights. A new pattern, option or text content cancels the current run and sends a signal; a
 * new run begins with evaluate(), directly or through scheduleEvaluate(). It takes copies of the
 * inputs, has the worker search and compare with the held results, and passes the outcome to
 * store(). Version counters tell store() whether those comparisons still apply. Replaced values,
 * which can be very large, are handed to BackgroundRelease.
 */
#include "tools/text/ToolRegexManager.h"

#include "tools/framework/BackgroundRelease.h"

#include <QLocale>
#include <QTextCharFormat>

#include <array>

namespace brindlet {

using plimsworth::RegularExpression;

namespace {

// A range at 4 with length 2 gives "{4, 2}".
QString rangeId(const plimsworth::TextRange& range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

constexpr int paletteSize = ToolRegexEvaluation::groupColorCount;

// The group colours, made once.
const std::array<plimsworth::Color, paletteSize>& groupColors()
{
    static const std::array<plimsworth::Color, paletteSize> colors = [] {
        std::array<plimsworth::Color, paletteSize> made;
        const QStringList& hexes = plimsworth::Color::flatHashHexes();
        for (int i = 0; i < paletteSize; ++i) {
            // The colours repeat when there are fewer hexes than palette entries; the hex list
            // must not be empty.
            made[std::size_t(i)] = plimsworth::Color(hexes.at(i % hexes.size()));
        }
        return made;
    }();
    return colors;
}

// Building the results looks for a cancellation once per so many groups.
constexpr qsizetype matchesBetweenCancelChecks = 1024;

} // namespace

QString ToolRegexMatch::Group::id() const
{
    return rangeId(range);
}

// Joins the group ids in row order: ranges at 0 with length 5 and at 1 with length 2 give "{0,
// 5}{1, 2}".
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
    // Group numbers beyond the palette wrap round to its start. The index must not be negative, or
    // the cast would turn it into a huge one.
    return groupColors()[std::size_t(index % paletteSize)];
}

// Entry i has the same background as color(i), and run() wraps group numbers the same way, so a
// highlight and its listed group share a colour.
ToolRegexEvaluation::GroupFormats ToolRegexEvaluation::groupFormats()
{
    GroupFormats formats;
    for (int i = 0; i < paletteSize; ++i) {
        const plimsworth::Color& color = groupColors()[std::size_t(i)];
        formats[std::size_t(i)].setBackground(color.toQColor());
        formats[std::size_t(i)].setForeground(ToolRegexMatch::textColor(color));
    }
    return formats;
}

ToolRegexMatches::ToolRegexMatches(plimsworth::MatchList list, QString characters)
    : m_list(std::move(list))
    , m_characters(std::move(characters))
{
}

// The group's text is cut out only when a row is asked for, so a long match list holds no string
// per group.
ToolRegexMatch::Group ToolRegexMatches::group(qsizetype row) const
{
    const plimsworth::MatchList::Range& range = m_list.rangeAt(row);
    return { range.group, range.textRange(), ToolRegexMatch::color(range.group),
        m_characters.mid(range.location, range.length) };
}

ToolRegexMatch ToolRegexMatches::at(qsizetype index) const
{
    ToolRegexMatch match;
    match.index = int(index);
    // A match's ranges lie next to each other, so the next match's first range is the end of this
    // one. For the last match this asks for the index one past it.
    const qsizetype end = m_list.firstRange(index + 1);
    for (qsizetype row = m_list.firstRange(index); row < end; ++row) {
        match.groups.append(group(row));
    }
    return match;
}

bool operator==(const ToolRegexMatches& a, const ToolRegexMatches& b)
{
    // Copies of a QString share their buffer, so equal size and address settle the common case
    // without reading the characters. The full comparison runs only for separate buffers of equal
    // size.
    const bool sameCharacters = a.m_characters.size() == b.m_characters.size()
        && (a.m_characters.constData() == b.m_characters.constData() || a.m_characters == b.m_characters);
    return a.m_list == b.m_list && sameCharacters;
}

// Works from its arguments and touches no manager state, so it can run on the worker. A pattern
// that does not compile returns with compiled still false, which store() takes as a reason to keep
// the last results.
ToolRegexEvaluation ToolRegexEvaluation::run(const QString& pattern, RegularExpression::Options options,
    const QString& characters, const plimsworth::SearchLimits& limits, const GroupFormats& formats)
{
    ToolRegexEvaluation evaluation;
    const auto expression = RegularExpression::compile(pattern, options);
    if (!expression) {
        return evaluation;
    }
    evaluation.compiled = true;
    plimsworth::SearchResult found = expression->matches(characters, limits);
    evaluation.end = found.end;
    const auto cancelled = [&limits] { return limits.cancelled != nullptr && limits.cancelled->load(); };
    const plimsworth::MatchList& list = found.matches;
    // One highlight per range, not per match: a match with two captured groups can add three.
    evaluation.highlights.reserve(list.rangeCount());
    for (qsizetype i = 0; i < list.rangeCount(); ++i) {
        // Also true at i = 0, so a run cancelled during the search stops before any highlight is
        // built.
        if (i % matchesBetweenCancelChecks == 0 && cancelled()) {
            // A fresh result, so no half-built highlights leave this function.
            ToolRegexEvaluation stopped;
            stopped.compiled = true;
            stopped.end = End::cancelled;
            return stopped;
        }
        // Later groups are applied later, so a capture group shows over the whole match.
        const plimsworth::MatchList::Range& range = list.rangeAt(i);
        QTextLayout::FormatRange format;
        format.start = range.location;
        format.length = range.length;
        format.format = formats[std::size_t(range.group % paletteSize)];
        evaluation.highlights.append(std::move(format));
    }
    // Moved only after the loop, which reads the same list through a reference.
    evaluation.matches = ToolRegexMatches(std::move(found.matches), characters);
    return evaluation;
}

QColor ToolRegexMatch::textColor(const plimsworth::Color& background)
{
    const QColor label = plimsworth::Color::label().toQColor();
    const auto contrast = [&background](const QColor& text) {
        return plimsworth::Color::fromRgb(text.redF(), text.greenF(), text.blueF()).contrastRatio(background);
    };
    // The system's label colour is preferred; black or white replaces it only when it is too hard
    // to read on this background.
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

// The search reads the flag through a plain pointer, so the caller must keep it alive until the
// search ends; evaluate() does so by capturing the shared pointer.
plimsworth::SearchLimits ToolRegexManager::limits(qsizetype length, const std::atomic<bool>* cancelled)
{
    return { .maximumSteps = stepLimit(length),
        .maximumMatches = maximumMatches,
        .maximumRanges = maximumGroups,
        .backtrackingMemory = backtrackingMemory,
        .cancelled = cancelled };
}

ToolRegexManager::ToolRegexManager(QObject* parent)
    : QObject(parent)
{
}

ToolRegexManager::~ToolRegexManager()
{
    m_cancelled->store(true); // the worker waits for the run in progress: let it end soon
}

void ToolRegexManager::setPattern(const QString& pattern)
{
    if (pattern == m_pattern) {
        return;
    }
    m_pattern = pattern;
    // Cancelled before the signal, so a run that a listener starts in response is not the one
    // stopped.
    cancelRun();
    emit patternChanged();
}

void ToolRegexManager::setText(const AttributedText& text)
{
    if (text == m_text) {
        return;
    }
    // Compared before replaceText(), which moves the old text away.
    const bool characters = text.string != m_text.string;
    replaceText(AttributedText(text));
    // These ranges come from outside and may hold other formatting, so clearHighlights() must look
    // at each of them.
    m_rangesAreHighlights = false;
    if (characters) {
        cancelRun();
    }
    // A change of formatting alone stops here: it neither cancels the run nor announces new
    // characters.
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
    replaceText(AttributedText(text));
    emit textChanged();
}

void ToolRegexManager::replaceText(AttributedText&& text)
{
    // Lets store() see that the text was replaced after a run took its copy, even when only the
    // formatting differs.
    ++m_versions.text;
    BackgroundRelease::release(std::exchange(m_text, std::move(text)));
}

void ToolRegexManager::setOption(RegularExpression::Option option, bool on)
{
    const Options options = on ? (m_options | option) : (m_options & ~Options(option));
    if (options == m_options) {
        return;
    }
    m_options = options;
    cancelRun();
    emit optionsChanged();
}

QFuture<void> ToolRegexManager::evaluate()
{
    // Each run has its own flag. Resetting the old one to false instead could let a cancelled run
    // carry on.
    m_cancelled->store(true);
    auto cancelled = m_cancelled = std::make_shared<std::atomic<bool>>(false);
    const QString characters = m_text.string;
    // The text colours follow the appearance, which is read here on the main thread.
    const ToolRegexEvaluation::GroupFormats formats = ToolRegexEvaluation::groupFormats();
    setEvaluating(true);
    // The work captures copies, not the manager, so edits made meanwhile do not reach it. The
    // versions are copied at the same moment as the matches and ranges it compares with.
    return m_worker.run(
        this,
        [pattern = m_pattern, options = m_options, characters, formats, cancelled, matches = m_matches,
            ranges = m_text.ranges] {
            ToolRegexEvaluation evaluation = ToolRegexEvaluation::run(
                pattern, options, characters, limits(characters.size(), cancelled.get()), formats);
            // A million matches take a while to compare too: done here, not on the main thread.
            evaluation.sameMatches = evaluation.matches == matches;
            evaluation.sameHighlights = evaluation.highlights == ranges;
            return evaluation;
        },
        [this, characters, compared = m_versions](ToolRegexEvaluation evaluation) {
            setEvaluating(false);
            // A cancelled run has no complete result, so the matches held so far stay.
            if (evaluation.end != End::cancelled) {
                store(std::move(evaluation), characters, compared);
            }
        });
}

void ToolRegexManager::cancelRun()
{
    m_cancelled->store(true);
    m_worker.overtake();
    // Cleared at once, without waiting for the worker to notice the flag. The last matches stay
    // until another run is stored.
    setEvaluating(false);
}

void ToolRegexManager::setEvaluating(bool evaluating)
{
    if (evaluating == m_evaluating) {
        return;
    }
    m_evaluating = evaluating;
    emit evaluatingChanged(evaluating);
}

void ToolRegexManager::store(ToolRegexEvaluation&& evaluation, const QString& characters, Versions compared)
{
    // A half-typed pattern such as "(a" does not compile, and the list should not empty at every
    // such step.
    if (!evaluation.compiled) {
        BackgroundRelease::release(std::move(evaluation));
        return; // keep the last matches and highlights
    }
    // The worker's comparisons hold while what they compared with is still what is held.
    const bool sameMatches
        = m_versions.matches == compared.matches ? evaluation.sameMatches : evaluation.matches == m_matches;
    // A different stop reason counts as a change even with equal matches, because stopMessage()
    // depends on it. It is stored before the signal, so listeners read the new one.
    const bool changed = evaluation.end != m_stoppedBy || !sameMatches;
    m_stoppedBy = evaluation.end;
    if (changed) {
        BackgroundRelease::release(std::exchange(m_matches, std::move(evaluation.matches)));
        ++m_versions.matches;
        emit matchesChanged();
    }
    // Asks the held list, as the evaluation's own may have been moved from above.
    if (m_matches.isEmpty()) {
        clearHighlights();
    } else {
        // Rewriting is skipped only when the text is still the one compared and already carries
        // these highlights.
        if (m_versions.text != compared.text || !evaluation.sameHighlights) {
            AttributedText highlighted = AttributedText::plain(characters);
            highlighted.ranges = std::move(evaluation.highlights);
            // Not setText(), which would mark the ranges as coming from outside.
            storeText(highlighted);
        }
        // Holds in both cases: the ranges were just written or were found equal to the highlights.
        m_rangesAreHighlights = true;
    }
    BackgroundRelease::release(std::move(evaluation)); // what was not taken
}

namespace {

// English grouping whatever the user's locale, so 1000000 becomes "1,000,000", in keeping with the
// English messages.
QString number(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

// How a stop's message goes on after "matching was stopped", for the matches found before it.
QString matchesBeforeTheStop(qsizetype count)
{
    // Each form begins with the punctuation that completes the caller's sentence: no matches just
    // end it, while 12 add "; only the 12 matches before that point are listed and highlighted."
    if (count == 0) {
        return QStringLiteral(".");
    }
    if (count == 1) {
        return QStringLiteral("; only the match before that point is listed and highlighted.");
    }
    return QStringLiteral("; only the %1 matches before that point are listed and highlighted.").arg(number(count));
}

} // namespace

QString ToolRegexManager::stopMessage() const
{
    switch (m_stoppedBy) {
    case End::stepLimit:
        return QStringLiteral("The pattern backtracked past the limit for a text of this length, so matching "
                              "was stopped. Try a pattern that backtracks less.");
    case End::matchLimit:
        return QStringLiteral("Matching stopped at the first %1 matches; only those are listed and highlighted.")
            .arg(number(maximumMatches));
    case End::rangeLimit:
        // The number of matches that fill the rows depends on the groups in each, so it is read
        // from the held list rather than from a constant.
        return QStringLiteral("Matching stopped at the first %1 matches, whose groups fill the %2 rows the list "
                              "keeps; only those are listed and highlighted.")
            .arg(number(m_matches.size()), number(maximumGroups));
    case End::memoryLimit:
        return QStringLiteral("The pattern needed more than %1 MB of memory to backtrack, so matching was stopped%2 "
                              "Try a pattern that backtracks less.")
            .arg(number(backtrackingMemory / (1024 * 1024)), matchesBeforeTheStop(m_matches.size()));
    // Neither needs a message; evaluate() drops cancelled runs before they are stored.
    case End::finished:
    case End::cancelled:
        break;
    }
    return QString();
}

void ToolRegexManager::clearHighlights()
{
    AttributedText cleared = AttributedText::plain(m_text.string);
    // When the ranges are known to be the tool's own highlights, all go at once and the loop is
    // skipped.
    if (!m_rangesAreHighlights) {
        // Runs of other kinds stay; a highlight's text colour goes with its background. A run
        // that is nothing but a highlight is dropped as it stands (a million of them come off
        // without a copy each).
        for (const QTextLayout::FormatRange& range : m_text.ranges) {
            const bool highlight = range.format.hasProperty(QTextFormat::BackgroundBrush);
            // The number of properties a pure highlight would have. Background and text colour
            // give 2 of 2, so the run is dropped; with an underline it has 3, so the underline is
            // kept. An underline alone has 1 against 0 and stays whole.
            const int highlightProperties
                = highlight ? 1 + int(range.format.hasProperty(QTextFormat::ForegroundBrush)) : 0;
            if (range.format.propertyCount() == highlightProperties) {
                continue;
            }
            QTextLayout::FormatRange rest = range;
            if (highlight) {
                rest.format.clearBackground();
                rest.format.clearForeground();
            }
            cleared.ranges.append(rest);
        }
    }
    // Does nothing and sends no signal when the text had no highlights to remove.
    storeText(cleared);
    m_rangesAreHighlights = false;
}

void ToolRegexManager::scheduleEvaluate()
{
    // The inputs are read when evaluate() runs, not when it is scheduled, so it sees the latest
    // pattern, options and text.
    m_debouncer.schedule([this] { evaluate(); });
}

const QList<RegularExpression::Option>& ToolRegexManager::allOptions()
{
    // An option added here also needs a case in title() and help(), which otherwise return an
    // empty string for it.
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
