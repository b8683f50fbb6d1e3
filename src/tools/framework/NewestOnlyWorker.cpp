/*
 * Numbers requests, so that work and deliveries can tell whether theirs is still the newest.
 */
#include "tools/framework/NewestOnlyWorker.h"

namespace brindlet {

NewestOnlyWorker::NewestOnlyWorker(const QString& name)
    : m_newest(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(name);
}

NewestOnlyWorker::~NewestOnlyWorker()
{
    // Requests count from 1, so 0 matches none and queued work skips itself.
    m_newest->store(0);
    m_pool.waitForDone();
}

void NewestOnlyWorker::overtake()
{
    nextRequest();
}

std::uint64_t NewestOnlyWorker::nextRequest()
{
    m_newest->store(++m_latest);
    return m_latest;
}

} // namespace brindlet
