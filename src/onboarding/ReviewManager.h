#pragma once

#include "foundation/UserDefaults.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace brindlet {

// Asks the platform to offer its rating prompt for the application.
class ReviewRequester {
public:
    virtual ~ReviewRequester() = default;
    virtual void requestReview() = 0;
};

// The desktop has no store rating prompt: the request prints one line and shows nothing.
class ConsoleReviewRequester final : public ReviewRequester {
public:
    static constexpr const char* line = "Review requested";
    void requestReview() override;
};

// Decides when to ask for a review. Callers report user actions with trackAction(); the request
// is made, 1.0 s later on the main scheduler, once more actions than
// Config::review.actionCountThreshold were counted in this process and more than three days
// have passed since the last request (or since the manager first ran on this installation).
//
//     ReviewManager::shared().trackAction();
//
// Main thread only.
class ReviewManager {
public:
    using Clock = std::function<QDateTime()>;

    // More than this many seconds must separate two requests.
    static constexpr qint64 waitSeconds = 3 * 86400;
    static constexpr const char* checkedAtKey = "ReviewManager.checkedAt";

    // The application's manager: the console requester, the system clock, the standard defaults.
    static ReviewManager& shared();

    // `store` null: the standard defaults. Writes the current moment under "ReviewManager.checkedAt"
    // when the key holds no value yet.
    ReviewManager(std::shared_ptr<ReviewRequester> requester, Clock now, plimsworth::UserDefaults* store = nullptr);
    ReviewManager(const ReviewManager&) = delete;
    ReviewManager& operator=(const ReviewManager&) = delete;

    // Counts one action and may schedule a request (see above).
    void trackAction();

    qint64 actionCount() const { return m_actionCount; }
    // The moment of the last request, or of the first run; a stored value that is no date is
    // replaced by the manager's creation moment.
    QDateTime checkedAt() const { return m_checkedAt.wrappedValue(); }

private:
    std::shared_ptr<ReviewRequester> m_requester;
    Clock m_now;
    qint64 m_actionCount = 0;
    plimsworth::UserDefault<QDateTime> m_checkedAt;
};

} // namespace brindlet
