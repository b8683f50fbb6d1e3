/*
 * Compares two texts and turns the outcome into background ranges for each. comparison() chooses
 * the path: styles that TextDiff handles are computed natively against a deadline, the others go
 * through the bundle script, whose answer is converted to plain variants by diff() and then to
 * runs by runs(). Both paths end in a colored() overload, which walks the runs in order with one
 * position per text, so the result is right only if the runs cover both texts from the start
 * without gaps.
 */
#include "tools/diff/DiffService.h"

#include "tools/diff/TextDiff.h"
#include "tools/text/JsBundleService.h"

#include <QTextCharFormat>

#include <algorithm>
#include <tuple>

namespace brindlet {

namespace Diff {

const QList<CompareStyle>& allCompareStyles()
{
    // compareStyle() searches this list, so a style left out of it could not be found by its
    // title.
    static const QList<CompareStyle> cases { CompareStyle::character, CompareStyle::word, CompareStyle::line,
        CompareStyle::sentence, CompareStyle::json, CompareStyle::css };
    return cases;
}

QString rawValue(CompareStyle style)
{
    switch (style) {
    case CompareStyle::character:
        return QStringLiteral("Character");
    case CompareStyle::word:
        return QStringLiteral("Word");
    case CompareStyle::line:
        return QStringLiteral("Line");
    case CompareStyle::sentence:
        return QStringLiteral("Sentence");
    case CompareStyle::json:
        return QStringLiteral("JSON");
    case CompareStyle::css:
        return QStringLiteral("CSS");
    }
    return {};
}

std::optional<CompareStyle> compareStyle(const QString& raw)
{
    // The match is exact and case-sensitive: "JSON" gives the json style, while "json" gives
    // nothing.
    for (CompareStyle style : allCompareStyles()) {
        if (rawValue(style) == raw) {
            return style;
        }
    }
    return std::nullopt;
}

QString scriptFunction(CompareStyle style)
{
    switch (style) {
    case CompareStyle::character:
        return QStringLiteral("diffChars");
    case CompareStyle::word:
        return QStringLiteral("diffWords");
    case CompareStyle::line:
        return QStringLiteral("diffLines");
    case CompareStyle::sentence:
        return QStringLiteral("diffSentences");
    case CompareStyle::json:
        return QStringLiteral("diffJson");
    case CompareStyle::css:
        return QStringLiteral("diffCss");
    }
    return {};
}

} // namespace Diff

namespace {

// Turns a script value into a variant whose type later tells runs() and flag() whether to use it.
// Null becomes an invalid variant. Anything that is not a string, Boolean, number or null is
// wrapped in a string list, so it can't pass for text even though it has a string form.
QVariant plainValue(const JSValue& value)
{
    if (value.isString()) {
        return value.toString().value_or(QString());
    }
    if (value.isBoolean()) {
        return value.toBool();
    }
    if (value.isNumber()) {
        return value.toNumber();
    }
    if (value.isNull()) {
        return QVariant();
    }
    // Objects and functions: present, but neither text nor flag.
    return QVariant::fromValue(QStringList { value.toString().value_or(QString()) });
}

// Tests the stored type before the value, because QVariant would also convert strings and other
// numbers to true. True and 1.0 count as set; 2.0, the string "true", null and a missing key do
// not.
bool flag(const QVariantMap& element, const QString& key)
{
    const auto found = element.constFind(key);
    if (found == element.cend()) {
        return false;
    }
    if (found->typeId() == QMetaType::Bool) {
        return found->toBool();
    }
    if (found->typeId() == QMetaType::Double) {
        return found->toDouble() == 1.0;
    }
    return false;
}

QTextCharFormat background(const QColor& color)
{
    QTextCharFormat format;
    format.setBackground(color);
    return format;
}

// Adds `format` over [position, position + length) of a text of `size` units, clipped to it;
// gives the position after the run.
qsizetype addRange(AttributedText& text, qsizetype position, qsizetype length, const QTextCharFormat& format)
{
    const qsizetype size = text.string.size();
    // Both ends are clipped, but the returned position is not. With a size of 10, a position of 8
    // and a length of 5, the range covers 8 to 10 and the result is 13; the next run then starts
    // and ends at 10 and adds no range.
    const qsizetype start = std::min(position, size);
    const qsizetype end = std::min(position + length, size);
    if (end > start) {
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(end - start);
        range.format = format;
        text.ranges.append(range);
    }
    return position + length;
}

} // namespace

DiffService::DiffService(const JsBundleService& bundle)
    : m_bundle(bundle)
{
}

QColor DiffService::removedColor()
{
    return QColor::fromRgbF(1, 0, 0, 0.5);
}

QColor DiffService::addedColor()
{
    return QColor::fromRgbF(0, 1, 0, 0.5);
}

QColor DiffService::commonColor()
{
    return QColor(Qt::transparent);
}

// Drops the stop message, so a caller of this overload gets the same empty list for a stopped call
// as for a failed one.
QList<QVariantMap> DiffService::diff(const QString& text1, const QString& text2, Diff::CompareStyle style) const
{
    QString stopMessage;
    return diff(text1, text2, style, stopMessage);
}

QList<QVariantMap> DiffService::diff(
    const QString& text1, const QString& text2, Diff::CompareStyle style, QString& stopMessage) const
{
    JSContext* context = m_bundle.context();
    if (context == nullptr) {
        return {};
    }
    const JSValue bundle = context->global(QStringLiteral("bundle"));
    if (!bundle.isObject()) {
        return {};
    }
    const JSValue function = bundle.property(Diff::scriptFunction(style));
    if (!function.isFunction()) {
        return {};
    }
    // The texts go in as values, never as script source.
    const JSValue answer = function.call({ context->value(text1), context->value(text2) });
    // Checked before the answer itself, so that a call cut off by a limit leaves its reason in
    // stopMessage. The other failures return the same empty list but leave stopMessage untouched.
    if (context->wasStopped()) {
        stopMessage = QStringLiteral("The comparison %1 and was stopped.").arg(context->stopReason());
        return {};
    }
    if (!answer.isValid() || !answer.isObject()) {
        return {};
    }
    QList<QVariantMap> elements;
    const QList<JSValue> list = answer.toList();
    elements.reserve(list.size());
    for (const JSValue& element : list) {
        // Arrays and functions are objects in JavaScript too, so they are ruled out by name. One
        // unsuitable element discards the whole answer, including the elements already converted,
        // since a gap would shift the colours of everything after it.
        if (!element.isObject() || element.isArray() || element.isFunction()) {
            return {};
        }
        QVariantMap dictionary;
        for (const QString& key : { QStringLiteral("value"), QStringLiteral("added"), QStringLiteral("removed") }) {
            const JSValue member = element.property(key);
            // A missing or undefined member gets no key, which flag() reads as false and runs() as
            // a reason to skip the element. A null member does get a key, with an invalid variant.
            if (member.isValid() && !member.isUndefined()) {
                dictionary.insert(key, plainValue(member));
            }
        }
        elements.append(dictionary);
    }
    return elements;
}

QList<Diff::JsResult> DiffService::runs(const QList<QVariantMap>& answer)
{
    QList<Diff::JsResult> results;
    results.reserve(answer.size());
    for (const QVariantMap& element : answer) {
        const auto value = element.constFind(QStringLiteral("value"));
        // The type is compared because toString() would also accept a number. A skipped element
        // adds no length, so colored() places the following runs as if it had not been there.
        if (value == element.cend() || value->typeId() != QMetaType::QString) {
            continue;
        }
        results.append(Diff::JsResult {
            value->toString(), flag(element, QStringLiteral("removed")), flag(element, QStringLiteral("added")) });
    }
    return results;
}

std::pair<AttributedText, AttributedText> DiffService::colored(
    const QString& text1, const QString& text2, const QList<Diff::JsResult>& runs)
{
    AttributedText first = AttributedText::plain(text1);
    AttributedText second = AttributedText::plain(text2);
    const QTextCharFormat removed = background(removedColor());
    const QTextCharFormat added = background(addedColor());
    const QTextCharFormat common = background(commonColor());
    qsizetype position1 = 0;
    qsizetype position2 = 0;
    for (const Diff::JsResult& run : runs) {
        // Only the length of the run's text is used; it is not checked against the texts being
        // coloured. For "abc" and "abd" with the runs common "ab", removed "c" and added "d", both
        // texts get a clear range over 0 to 2, then the first a red one and the second a green one
        // over 2 to 3.
        const qsizetype length = run.value.size();
        // Removed is tested first, so a run with both flags set colours the first text and leaves
        // the second's position alone.
        if (run.removed) {
            position1 = addRange(first, position1, length, removed);
        } else if (run.added) {
            position2 = addRange(second, position2, length, added);
        } else {
            position1 = addRange(first, position1, length, common);
            position2 = addRange(second, position2, length, common);
        }
    }
    return { first, second };
}

std::pair<AttributedText, AttributedText> DiffService::colored(
    const QString& text1, const QString& text2, const std::vector<Diff::Run>& runs)
{
    AttributedText first = AttributedText::plain(text1);
    AttributedText second = AttributedText::plain(text2);
    // Each text gets at most one range per run of its own kind, so these counts are enough to
    // avoid regrowing the lists. Empty or fully clipped runs add none.
    first.ranges.reserve(qsizetype(std::count_if(
        runs.cbegin(), runs.cend(), [](const Diff::Run& run) { return run.kind == Diff::Run::Kind::removed; })));
    second.ranges.reserve(qsizetype(std::count_if(
        runs.cbegin(), runs.cend(), [](const Diff::Run& run) { return run.kind == Diff::Run::Kind::added; })));
    const QTextCharFormat removed = background(removedColor());
    const QTextCharFormat added = background(addedColor());
    qsizetype position1 = 0;
    qsizetype position2 = 0;
    for (const Diff::Run& run : runs) {
        switch (run.kind) {
        case Diff::Run::Kind::removed:
            position1 = addRange(first, position1, run.length, removed);
            break;
        case Diff::Run::Kind::added:
            position2 = addRange(second, position2, run.length, added);
            break;
        case Diff::Run::Kind::common:
            // Common runs add no range but must still move both positions: after a common run of
            // 1000 units, a removed run of 5 is coloured from 1000 to 1005.
            position1 += run.length;
            position2 += run.length;
            break;
        }
    }
    return { first, second };
}

std::pair<AttributedText, AttributedText> DiffService::attributedStrings(
    const QString& text1, const QString& text2, Diff::CompareStyle style) const
{
    // The stop message is dropped here; a caller that has to tell a stopped comparison from one
    // without differences needs comparison() instead.
    Comparison compared = comparison(text1, text2, style);
    return { std::move(compared.first), std::move(compared.second) };
}

DiffService::Comparison DiffService::comparison(
    const QString& text1, const QString& text2, Diff::CompareStyle style) const
{
    if (Diff::TextDiff::compares(style)) {
        const JSContext* context = m_bundle.context();
        // The script context only supplies the time limit here. Without one the limit is 60
        // seconds, so these styles still work when the script is unavailable.
        return computed(text1, text2, style, context != nullptr ? context->executionTimeLimit() : 60);
    }
    return scriptComparison(text1, text2, style);
}

DiffService::Comparison DiffService::computed(
    const QString& text1, const QString& text2, Diff::CompareStyle style, double timeLimit)
{
    // The limit is in seconds and the deadline in milliseconds: 60 becomes 60000 and 0.5 becomes
    // 500. The multiplication comes before the cast, so fractions of a second are kept.
    const std::optional<std::vector<Diff::Run>> runs
        = Diff::TextDiff::runs(text1, text2, style, QDeadlineTimer(qint64(timeLimit * 1000)));
    Comparison result;
    // No value means the deadline passed, which differs from an empty list of runs. Both texts are
    // still returned, uncoloured, so the caller has something to show.
    if (!runs) {
        result.first = AttributedText::plain(text1);
        result.second = AttributedText::plain(text2);
        result.stopMessage = QStringLiteral("The comparison ran longer than %1 s and was stopped.").arg(timeLimit);
        return result;
    }
    std::tie(result.first, result.second) = colored(text1, text2, *runs);
    return result;
}

DiffService::Comparison DiffService::scriptComparison(
    const QString& text1, const QString& text2, Diff::CompareStyle style) const
{
    Comparison result;
    // The inner diff() call fills in stopMessage while the runs are being fetched. If it fails or
    // is stopped, the runs are empty and colored() returns both texts plain; only the message
    // tells a stopped call from a failed one.
    std::tie(result.first, result.second) = colored(text1, text2, runs(diff(text1, text2, style, result.stopMessage)));
    return result;
}

} // namespace brindlet
