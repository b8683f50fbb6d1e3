/*
 * Formats a text by its language and delivers the answer through a future. Swift goes to its own
 * formatter and other languages to the script-based indenter, both on a private worker thread,
 * while languages whose layout must be kept get their text back at once. The worker pool is
 * limited to one thread, so jobs run one after another and the indenter created on demand needs no
 * lock.
 */
#include "tools/text/FormatService.h"

#include "foundation/Resources.h"
#include "tools/text/IndentService.h"
#include "tools/text/SwiftFormatter.h"
#include "ui-kit/SymbolIcons.h"

#include <QPromise>

#include <memory>

namespace brindlet {

using namespace plimsworth::symbol_literals;

FormatService& FormatService::shared()
{
    static FormatService instance;
    return instance;
}

// `indenter` is not owned and must outlive the service; when null, the worker creates one at the
// first job that needs it.
FormatService::FormatService(const IndentService* indenter)
    : m_indenter(indenter)
{
    m_worker.setMaxThreadCount(1);
    m_worker.setObjectName(QStringLiteral("FormatService"));
}

FormatService::~FormatService()
{
    // Queued jobs use `this` and the indenter, so all of them must end before the members are
    // destroyed.
    m_worker.waitForDone();
}

plimsworth::Toaster::Banner FormatService::stoppedBanner(bool byMemoryLimit)
{
    plimsworth::Toaster::Banner banner;
    banner.title = QStringLiteral("Format Stopped");
    banner.subtitle = byMemoryLimit ? QStringLiteral("Formatting needed too much memory. The text is unchanged.")
                                    : QStringLiteral("Formatting took too long. The text is unchanged.");
    banner.image = plimsworth::Image::system("exclamationmark.triangle.fill"_sym);
    banner.color = plimsworth::Color::systemOrange();
    banner.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return banner;
}

// For many of these, such as Python, YAML and makefiles, leading whitespace carries meaning, so
// re-indenting could change what the text says. A language not listed is re-indented.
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

FormatResult FormatService::indentOnWorker(const QString& text)
{
    // Runs only on the worker, which puts the cost of loading the script there too. The instance
    // is kept for later jobs.
    if (m_indenter == nullptr && m_ownIndenter == nullptr) {
        m_ownIndenter = std::make_unique<IndentService>(
            plimsworth::Resources::path(QString::fromLatin1(IndentService::resourceName)));
    }
    const IndentService& indenter = m_indenter != nullptr ? *m_indenter : *m_ownIndenter;
    bool timedOut = false;
    // Has to run before the result is built, since it also sets timedOut.
    QString indented = indenter.indent(text, &timedOut);
    return { std::move(indented), timedOut };
}

QFuture<FormatResult> FormatService::format(const QString& text, Language language)
{
    // QPromise can only be moved, while the jobs hold `deliver` in copyable lambdas, so the
    // promise is shared. It lives until the last copy is gone.
    auto promise = std::make_shared<QPromise<FormatResult>>();
    QFuture<FormatResult> future = promise->future();
    promise->start();
    const auto deliver = [promise](FormatResult result) {
        promise->addResult(std::move(result));
        promise->finish();
    };

    if (language == Language::swift) {
        // Text the formatter gives no result for comes back unchanged and is not reported as timed
        // out.
        m_worker.start([text, deliver] { deliver({ SwiftFormatter::format(text).value_or(text), false }); });
    } else if (keepsIndentation(language)) {
        // Delivered on the caller's thread, so the returned future is already finished.
        deliver({ text, false });
    } else {
        // A script can take long on a large text: never on the caller's (the main) thread.
        m_worker.start([this, text, deliver] { deliver(indentOnWorker(text)); });
    }
    return future;
}

} // namespace brindlet
