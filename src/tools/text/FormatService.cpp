#include "tools/text/FormatService.h"

#include "foundation/Scheduler.h"
#include "tools/text/IndentService.h"
#include "tools/text/SwiftFormatter.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>

#include <memory>

namespace brindlet {

FormatService& FormatService::shared()
{
    static FormatService instance;
    return instance;
}

FormatService::FormatService(const IndentService* indenter)
    : m_indenter(indenter)
{
    m_worker.setMaxThreadCount(1);
    m_worker.setObjectName(QStringLiteral("FormatService"));
}

FormatService::~FormatService()
{
    m_worker.waitForDone();
}

bool FormatService::keepsIndentation(Language language)
{
    switch (language) {
    case Language::python:
    case Language::yaml:
    case Language::markdown:
    case Language::text:
    case Language::plain_text:
    case Language::makefile:
    case Language::haml:
    case Language::jade:
    case Language::slim:
    case Language::coffee:
    case Language::livescript:
    case Language::sass:
    case Language::stylus:
    case Language::nim:
    case Language::haskell:
    case Language::haskell_cabal:
    case Language::elm:
    case Language::fsharp:
    case Language::ocaml:
    case Language::space:
    case Language::snippets:
    case Language::diff:
    case Language::rst:
    case Language::asciidoc:
    case Language::textile:
    case Language::rdoc:
    case Language::mediawiki:
        return true;
    default:
        return false;
    }
}

QString FormatService::indentOnMainThread(const QString& text, Language language)
{
    if (keepsIndentation(language)) {
        return text;
    }
    const IndentService& indenter = m_indenter != nullptr ? *m_indenter : IndentService::shared();
    return indenter.indent(text);
}

QFuture<QString> FormatService::format(const QString& text, Language language)
{
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    const auto deliver = [promise](const QString& result) {
        promise->addResult(result);
        promise->finish();
    };

    if (language == Language::swift) {
        m_worker.start([text, deliver] { deliver(SwiftFormatter::format(text).value_or(text)); });
        return future;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        deliver(indentOnMainThread(text, language));
        return future;
    }
    plimsworth::runOnMainQueue([this, text, language, deliver] { deliver(indentOnMainThread(text, language)); });
    return future;
}

} // namespace brindlet
