/*
 * Counts reported actions and, past a threshold and a waiting time, schedules a delayed review
 * request. trackAction() tests the in-memory count first, so the stored moment is not read below
 * the threshold. The count is not reset by a request; after one, only the waiting time holds back
 * the next.
 */
#include "onboarding/ReviewManager.h"

#include "foundation/Config.h"
#include "foundation/Scheduler.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace brindlet {

void ConsoleReviewRequester::requestReview()
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

ReviewManager& ReviewManager::shared()
{
    static ReviewManager* manager = new ReviewManager(
        std::make_shared<ConsoleReviewRequester>(), [] { return QDateTime::currentDateTimeUtc(); });
    return *manager;
}

// m_now must stay declared before m_checkedAt, whose initial value comes from calling it.
ReviewManager::ReviewManager(std::shared_ptr<ReviewRequester> requester, Clock now, plimsworth::UserDefaults* store)
    : m_requester(std::move(requester))
    , m_now(std::move(now))
    , m_checkedAt(m_now(), QString::fromLatin1(checkedAtKey), store)
{
}

void ReviewManager::trackAction()
{
    ++m_actionCount;
    if (m_actionCount <= plimsworth::Config::review.actionCountThreshold) {
        return;
    }
    const QDateTime checkedAt = m_checkedAt.wrappedValue();
    const QDateTime now = m_now();
    if (!checkedAt.isValid() || !now.isValid()) {
        return;
    }
    // A moment in the future (the clock was moved back) counts the same as one in the past.
    const qint64 elapsedMs = std::llabs(checkedAt.msecsTo(now));
    if (elapsedMs <= waitSeconds * 1000) {
        return;
    }
    // Stored before the request runs, so further actions during the one-second delay schedule no
    // second one.
    m_checkedAt.setWrappedValue(now);
    // The task shares ownership of the requester and does not depend on the manager living that
    // long.
    std::shared_ptr<ReviewRequester> requester = m_requester;
    plimsworth::Scheduler::main().schedule(std::chrono::seconds(1), [requester] { requester->requestReview(); });
}

} // namespace brindlet
