#pragma once

#include "tools/diff/DiffService.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace brindlet::Diff {

// One run of a comparison, in UTF-16 units of the text it belongs to: a common run is as long
// in both texts.
struct Run {
    enum class Kind : quint8 { common, removed, added };
    Kind kind = Kind::common;
    qsizetype length = 0;
    bool operator==(const Run&) const = default;
};

// The comparisons of the bundle script's diff functions, computed here: the same runs in the
// same order, without a script context (no copies of the texts, no garbage to collect) and
// many times faster.
//
// Each style cuts the texts into tokens as the script does (characters by code point; words
// with their spaces, each line break its own token; lines with their line breaks; sentences
// and the space after them; CSS punctuation and spaces), and two token lists are compared by
// the greedy O(ND) difference algorithm with the script's choices (at a tie the path that
// removes; a change next to a change of its kind extends it), so that among the shortest edit
// scripts the same one is chosen. Texts of largeTexts units or more together are first aligned
// by lines (a linear-space O(ND) search over line ids, lines found on one side only set aside),
// and only the changed stretches are compared finely; adjacent runs of one kind are joined.
// JSON is left to the script: it reads the texts as JSON first.
class TextDiff {
public:
    // From this many UTF-16 units (both texts together) a comparison is aligned by lines first.
    static constexpr qsizetype largeTexts = 100000;

    // Whether `style` is compared here (every style but JSON).
    static bool compares(CompareStyle style);

    // The runs turning `text1` into `text2`, or nothing when `deadline` passed first.
    static std::optional<std::vector<Run>> runs(
        QStringView text1, QStringView text2, CompareStyle style, QDeadlineTimer deadline = QDeadlineTimer::Forever);

    // Texts of at most this many UTF-16 units together take at most about quickTexts² / 2 steps
    // however they differ: a few milliseconds.
    static constexpr qsizetype quickTexts = 1024;
    static bool isQuick(CompareStyle style, qsizetype length1, qsizetype length2)
    {
        return compares(style) && length1 + length2 <= quickTexts;
    }
};

} // namespace brindlet::Diff
