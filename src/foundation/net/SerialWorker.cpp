#include "foundation/net/SerialWorker.h"

#include <QMetaObject>

#include <cstdio>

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
    // An exception leaving the work would end the process: it is reported and the worker goes on.
    QMetaObject::invokeMethod(
        m_context,
        [work = std::move(work), name = m_thread->objectName()] {
            try {
                work();
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), failure.what());
            } catch (...) {
                std::fprintf(stderr, "%s: the work failed\n", qPrintable(name));
            }
        },
        Qt::QueuedConnection);
}

} // namespace plimsworth
