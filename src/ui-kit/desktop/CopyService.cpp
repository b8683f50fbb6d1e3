/*
 * Hands each clipboard access to the GUI thread as one closure and waits for it, so callers on
 * other threads see it finished.
 */
#include "ui-kit/desktop/CopyService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace plimsworth {

namespace {

// Runs `work` on the GUI thread and returns once it has run.
template <class Work> void onGuiThread(Work&& work)
{
    QCoreApplication* application = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so the work runs directly here.
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

} // namespace

CopyService::CopyService(Pasteboard pasteboard)
    : m_pasteboard(pasteboard)
{
}

CopyService& CopyService::shared()
{
    static CopyService* service = new CopyService; // lives until the process ends
    return *service;
}

void CopyService::copy(const QString& text)
{
    onGuiThread([this, &text] {
        // Needed before write(), which keeps text already present instead of replacing it.
        m_pasteboard.clearContents();
        m_pasteboard.write(text);
    });
}

std::optional<QString> CopyService::paste()
{
    std::optional<QString> text;
    // Capturing a local by reference works because onGuiThread() returns only afterwards.
    onGuiThread([this, &text] { text = m_pasteboard.string(); });
    return text;
}

} // namespace plimsworth
