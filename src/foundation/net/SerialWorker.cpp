#include "foundation/net/SerialWorker.h"

#include <QMetaObject>

namespace plimsworth {

SerialWorker::SerialWorker(const QString& name)
    : m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(name);
    m_context->moveToThread(m_thread);
    m_thread->start();
}

SerialWorker::~SerialWorker()
{
    // Runs after everything posted before it, then ends the thread's loop.
    QMetaObject::invokeMethod(
        m_context, [thread = m_thread] { thread->quit(); }, Qt::QueuedConnection);
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

void SerialWorker::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

} // namespace plimsworth
