#pragma once

#include "tools/framework/AttributedTextView.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace brindlet {

class JsBundleService;

namespace Diff {

// How finely two texts are compared; rawValue() is also the title in the tool's picker.
enum class CompareStyle { character, word, line, sentence, json, css };

const QList<CompareStyle>& allCompareStyles();
QString rawValue(CompareStyle style);
std::optional<CompareStyle> compareStyle(const QString& rawValue);
// The bundle function that compares in `style` ("diffChars", "diffWords"...).
QString scriptFunction(CompareStyle style);

// One run of a comparison: characters only in the first text (removed), only in the second
// (added), or in both (neither flag).
struct JsResult {
    QString value;
    bool removed = false;
    bool added = false;
    bool operator==(const JsResult&) const = default;
};

struct Run;

} // namespace Diff

// Compares two texts and colours them: the first
// text with what the second lacks on a red background, the second with what the first lacks on
// a green one, common runs on a clear one. The result is plain data (text and ranges in UTF-16
// units) that a text view applies; font and text colour are the view's. Every style but JSON is
// compared here (Diff::TextDiff, the same runs as the bundle script's functions); JSON by the
// diff function of the bundle script. A script context is used from one thread at a time: a
// worker makes its own over its own JsBundleService.
class DiffService {
public:
    explicit DiffService(const JsBundleService& bundle);

    // The script's answer in its order, each element with the members "value", "added" and
    // "removed" that it has (strings, Booleans, numbers; null as an invalid variant). Empty on
    // every failure: no script, no "bundle" or function, an exception, an answer that is not an
    // array, or any element that is not an object.
    QList<QVariantMap> diff(const QString& text1, const QString& text2, Diff::CompareStyle style) const;

    // The answer's runs: elements without a string "value" are skipped; "removed" and "added"
    // count only when they are true (or the number 1).
    static QList<Diff::JsResult> runs(const QList<QVariantMap>& answer);

    // text1 and text2 with one background range per run. A run that reaches past the end of its
    // text is clipped there; text beyond the last run stays plain.
    static std::pair<AttributedText, AttributedText> colored(
        const QString& text1, const QString& text2, const QList<Diff::JsResult>& runs);
    // The same from runs computed here, with the common runs left plain: a clear background looks
    // the same as none, and over megabytes of common text it would be most of a pane's work.
    static std::pair<AttributedText, AttributedText> colored(
        const QString& text1, const QString& text2, const std::vector<Diff::Run>& runs);

    std::pair<AttributedText, AttributedText> attributedStrings(
        const QString& text1, const QString& text2, Diff::CompareStyle style) const;

    // The coloured pair, and why the comparison was stopped short when a limit stopped it ("The
    // comparison ran longer than 60 s and was stopped."; empty when it ran to its end). A stopped
    // comparison leaves both texts uncoloured.
    struct Comparison {
        AttributedText first;
        AttributedText second;
        QString stopMessage;
    };
    // Here in the styles Diff::TextDiff compares, within the script context's time limit; by the
    // script otherwise.
    Comparison comparison(const QString& text1, const QString& text2, Diff::CompareStyle style) const;
    // By the bundle script's diff function, whatever the style.
    Comparison scriptComparison(const QString& text1, const QString& text2, Diff::CompareStyle style) const;
    // Here, stopped after `timeLimit` seconds; `style` is one Diff::TextDiff compares.
    static Comparison computed(const QString& text1, const QString& text2, Diff::CompareStyle style, double timeLimit);

    // Red and green at half opacity, and the clear colour.
    static QColor removedColor();
    static QColor addedColor();
    static QColor commonColor();

private:
    // diff(), with what stopped the script's call in `stopMessage` (empty when nothing did).
    QList<QVariantMap> diff(
        const QString& text1, const QString& text2, Diff::CompareStyle style, QString& stopMessage) const;

    const JsBundleService& m_bundle;
};

} // namespace brindlet
