#include "onboarding/LaunchConfiguration.h"

#include "foundation/Config.h"
#include "onboarding/OnboardView.h"
#include "settings/BuildSettings.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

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
    static QPointer<QWidget> shown;
    if (shown) {
        shown->close();
    }
    auto* view = new OnboardView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowFlag(Qt::WindowStaysOnTopHint);
    // It comes to the front without taking the keyboard from what the user is typing into.
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    view->setWindowTitle(plimsworth::Config::app.name);
    view->resize(view->minimumSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        view->move(screen->availableGeometry().center() - view->rect().center());
    }
    view->show();
    view->raise();
    shown = view;
}

} // namespace brindlet
