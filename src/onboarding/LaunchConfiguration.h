#pragma once

#include <functional>

namespace brindlet {

// What Brindlet writes into plimsworth::Config at launch: its identity and links (from the build
// settings), the onboarding tagline and pages, and the hook that presents the onboarding.
// Run once, on the main thread, before anything reads the configuration:
//
//     LaunchConfiguration::fill(&LaunchConfiguration::presentOnboarding);
//     OnboardManager::shared().showIfNeeded();
struct LaunchConfiguration {
    // Writes Config::app (name, id, website, social, terms and privacy links; the documentation
    // and Mac links stay empty and the icon keeps its default), then Config::onboard (tagline,
    // three pages, `showOnboard`; `didOnboard` keeps its default).
    static void fill(std::function<void()> showOnboard);

    // Shows a new onboarding view through WindowManager (closing the window shown before); its
    // last page closes that window. Does nothing in a process without widgets.
    static void presentOnboarding();
};

} // namespace brindlet
