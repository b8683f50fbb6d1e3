#include "onboarding/OnboardManager.h"

#include "foundation/Config.h"
#include "foundation/Scheduler.h"

#include <chrono>

namespace brindlet {

OnboardManager& OnboardManager::shared()
{
    static OnboardManager* manager = new OnboardManager;
    return *manager;
}

OnboardManager::OnboardManager(plimsworth::UserDefaults* store)
    : m_hasOnboarded(false, QString::fromLatin1(hasOnboardedKey), store)
{
}

void OnboardManager::showIfNeeded()
{
    if (m_hasOnboarded.wrappedValue()) {
        return;
    }
    // Stored before anything is shown: quitting within the delay or closing the window early
    // still counts as onboarded.
    m_hasOnboarded.setWrappedValue(true);
    plimsworth::Scheduler::main().schedule(
        std::chrono::milliseconds(static_cast<int>(delay * 1000)), [] {
            // The hook in force when the delay ends.
            const std::function<void()> show = plimsworth::Config::onboard.showOnboard;
            if (show) {
                show();
            }
        });
}

} // namespace brindlet
