#pragma once

#include "editors/web/Language.h"
#include "ui-kit/Toaster.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>

namespace brindlet {

class IndentService;

// Formats a snippet's text in its language (the snippet editor's Format action), always off the
// caller's thread, on this service's own worker, one request at a time, in the order asked:
// - swift: the whole text through SwiftFormatter;
// - languages whose indentation carries meaning, or that are free text (python, yaml,
//   markdown, text…, see keepsIndentation()): the text unchanged;
// - every other language: IndentService, whose script may run for at most its context's
//   execution time limit (JSContext::defaultExecutionTimeLimit).
// Never fails: whatever cannot be formatted comes back unchanged; a script stopped by its time
// limit comes back unchanged with `timedOut` set.
//
//     plimsworth::thenOnLaterTurn(FormatService::shared().format(text, Language::json), receiver,
//         [](const FormatResult& result) {...});
struct FormatResult {
    QString text;
    bool timedOut = false;
    bool operator==(const FormatResult&) const = default;
};

class FormatService {
public:
    static FormatService& shared();

    // A service using `indenter` (which it then uses only on its worker); without one it makes
    // its own IndentService there on first use.
    explicit FormatService(const IndentService* indenter = nullptr);
    ~FormatService();
    FormatService(const FormatService&) = delete;
    FormatService& operator=(const FormatService&) = delete;

    // The formatted text. May be called from any thread.
    QFuture<FormatResult> format(const QString& text, Language language);

    // Whether `language` is returned as it is: a brace-based indenter would flatten it.
    static bool keepsIndentation(Language language);

    // The toast that says a format was stopped by the script time limit, or by its memory limit
    // ("Format Stopped").
    static plimsworth::Toaster::Banner stoppedBanner(bool byMemoryLimit = false);

private:
    FormatResult indentOnWorker(const QString& text);

    const IndentService* m_indenter;
    std::unique_ptr<IndentService> m_ownIndenter; // made and used on the worker only
    QThreadPool m_worker;
};

} // namespace brindlet
