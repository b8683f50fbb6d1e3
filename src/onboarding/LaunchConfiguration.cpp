/*
 * Copies the build settings and onboarding texts into the global configuration, and presents the
 * onboarding view through the window manager. Filling stores the hook without running it. The view
 * reads its pages while it is constructed, so the configuration has to be filled before one is
 * presented.
 */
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

    Config::onboard.intro.tagline = QStringLiteral("Powerful code snippet manager and developer tools");
    // Each entry is picture name, title and subtitle, and the list order is the page order after
    // the intro.
    Config::onboard.pages = {
        { QStringLiteral("onboard1"), QStringLiteral("Universal access"),
            QStringLiteral("Native. Runs on your Linux desktop") },
        { QStringLiteral("onboard2"), QStringLiteral("Status menu bar"),
            QStringLiteral("Quickly create and save snippets from menu bar") },
        { QStringLiteral("onboard3"), QStringLiteral("Advanced editor"),
            QStringLiteral("Powerful code editor. Highly customizable with many themes and languages supported") },
    };
    Config::onboard.showOnboard = std::move(showOnboard);
}

void LaunchConfiguration::presentOnboarding()
{
    // The cast also gives null for a plain QCoreApplication, under which a QWidget cannot be
    // constructed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    auto* view = new OnboardView;
    // Replaces the view's default of closing its own window; finishing the last page queues this
    // call.
    view->setCloseWindow([] { WindowManager::shared().close(); });
    // The manager keeps the keyboard where the user is typing (the quick-insert panel, an editor).
    WindowManager::shared().show(view);
}

} // namespace brindlet
