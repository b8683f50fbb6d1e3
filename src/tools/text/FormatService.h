#pragma once

#include "editors/web/Language.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

namespace brindlet {

class IndentService;

// Formats a snippet's text in its language (the snippet editor's Format action):
// - swift: the whole text through SwiftFormatter, on this service's own worker thread, one
//   request at a time, in the order asked;
// - languages whose indentation carries meaning, or that are free text (python, yaml,
//   markdown, text…, see keepsIndentation()): the text unchanged;
// - every other language: IndentService, on the main thread.
// Never fails: whatever cannot be formatted comes back unchanged.
//
//     FormatService::shared().format(text, Language::swift).then(receiver, [](const QString& formatted) {...});
class FormatService {
public:
    static FormatService& shared();

    // A service using `indenter` (the shared one uses IndentService::shared(), made on first use
    // on the main thread).
    explicit FormatService(const IndentService* indenter = nullptr);
    ~FormatService();
    FormatService(const FormatService&) = delete;
    FormatService& operator=(const FormatService&) = delete;

    // The formatted text. May be called from any thread; the result of a language other than
    // swift is ready at once when called on the main thread.
    QFuture<QString> format(const QString& text, Language language);

    // Whether `language` is returned as it is: a brace-based indenter would flatten it.
    static bool keepsIndentation(Language language);

private:
    QString indentOnMainThread(const QString& text, Language language);

    const IndentService* m_indenter;
    QThreadPool m_worker;
};

} // namespace brindlet
