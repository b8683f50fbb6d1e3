#include "onboarding/LaunchConfiguration.h"

#include "foundation/Config.h"
#include "onboarding/OnboardView.h"
#include "settings/BuildSettings.h"
#include "settings/WindowManager.h"

#include <QApplication>

namespace brindlet {

void LaunchConfiguration::fill(std::function<void()> showOnboard)
{
    using namespace plimsworth;

    Config::app.name = BuildSettings::productName();
    Config::app.id = BuildSettings::storeId();
    Config::app.websiteUrl = BuildSettings::websiteUrl();
    Config::app.twitterUrl = BuildSettings::twitterUrl();
    Config::app.termsUrl = BuildSettings::termsUrl();
    Config::app.privacyPolicyUrl = BuildSettings::privacyPolicyUrl();

    Config::onboard.intro.tagline = QStringLiteral("Your code snippets and developer tools, together in one window.");
    Config::onboard.pages = {
        { QStringLiteral("onboard1"), QStringLiteral("Snippet library"),
            QStringLiteral("Keep the code you reuse in folders and coloured tags, with fragments, placeholders "
                           "and a Markdown preview.") },
        { QStringLiteral("onboard2"), QStringLiteral("Quick insert"),
            QStringLiteral("Press the shortcut anywhere, find a snippet by its title, fill in its placeholders "
                           "and copy the result.") },
        { QStringLiteral("onboard3"), QStringLiteral("Developer tools"),
            QStringLiteral("Convert, inspect, format, generate and compare text with twenty-one tools next to "
                           "your snippets.") },
    };
    Config::onboard.showOnboard = std::move(showOnboard);
}

void LaunchConfiguration::presentOnboarding()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    auto* view = new OnboardView;
    view->setCloseWindow([] { WindowManager::shared().close(); });
    // The manager keeps the keyboard where the user is typing (the quick-insert panel, an editor).
    WindowManager::shared().show(view);
}

} // namespace brindlet
