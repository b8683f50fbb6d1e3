#pragma once

#include "foundation/UserDefaults.h"

namespace brindlet {

// Offers the first-run onboarding once per installation.
//
//     plimsworth::Config::onboard.showOnboard = [] { ... present an OnboardView ... };
//     OnboardManager::shared().showIfNeeded();
//
// Main thread only.
class OnboardManager {
public:
    static constexpr const char* hasOnboardedKey = "hasOnboarded";
    // Seconds between showIfNeeded() and the presentation.
    static constexpr double delay = 2.0;

    static OnboardManager& shared();

    // `store` null: the standard defaults. Writes false under "hasOnboarded" when the key holds
    // no value yet.
    explicit OnboardManager(plimsworth::UserDefaults* store = nullptr);
    OnboardManager(const OnboardManager&) = delete;
    OnboardManager& operator=(const OnboardManager&) = delete;

    // When onboarding has never been offered: stores that it has been, at once, and calls
    // Config::onboard.showOnboard (as configured then) 2.0 s later on the main scheduler.
    // Otherwise does nothing. A stored value that is not a Boolean counts as never offered.
    void showIfNeeded();

    bool hasOnboarded() const { return m_hasOnboarded.wrappedValue(); }

private:
    plimsworth::UserDefault<bool> m_hasOnboarded;
};

} // namespace brindlet
