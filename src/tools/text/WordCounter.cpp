#include "tools/text/WordCounter.h"

#include "foundation/StringHelpers.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace brindlet {

using plimsworth::StringEnumerationOptions;
namespace StringHelpers = plimsworth::StringHelpers;

QFuture<WordCounter::Result> WordCounter::count(const QString& text) const
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, text] {
        // The future carries a failure; nothing is thrown out of the worker.
        try {
            promise->addResult(countNow(text));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

WordCounter::Result WordCounter::countNow(const QString& text)
{
    Result result;
    // A segment of only white space or line breaks is no sentence.
    result.sentenceCount = StringHelpers::countReadableSentences(text);
    result.lineCount = StringHelpers::countSubstrings(text, StringEnumerationOptions::byLines);
    result.wordCount = StringHelpers::countSubstrings(text, StringEnumerationOptions::byWords);
    result.paragraphCount = StringHelpers::countSubstrings(text, StringEnumerationOptions::byParagraphs);
    result.characterCount = StringHelpers::characterCount(text);
    return result;
}

} // namespace brindlet
