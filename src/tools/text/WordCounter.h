#pragma once

#include <QFuture>
#include <QString>

#include <cstdint>

namespace brindlet {

// Turns a text into five counts: lines, sentences, paragraphs, characters and words. A counter
// holds no data: each count runs as its own job on a pool thread, off the caller's thread, and
// overlapping counts never share state.
//
//     plimsworth::thenOnLaterTurn(WordCounter().count(text), context, [](WordCounter::Result result) { ... });
class WordCounter {
public:
    struct Result {
        std::int64_t lineCount = 0;
        std::int64_t sentenceCount = 0;
        std::int64_t paragraphCount = 0;
        // User-perceived characters (extended grapheme clusters).
        std::int64_t characterCount = 0;
        std::int64_t wordCount = 0;

        bool operator==(const Result&) const = default;
    };

    // Counts `text` off the calling thread; the future finishes on the worker.
    QFuture<Result> count(const QString& text) const;

    // The counting itself, on the calling thread.
    static Result countNow(const QString& text);
};

} // namespace brindlet
