/*
 * Passes the application's link and quit actions on to Qt. The configured links go through
 * openLink(), which drops an address it can't use, and end in open(). The review page has its own
 * path because its address is put together here from build and configuration values.
 */
#include "settings/ActionManager.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace brindlet {

ActionManager& ActionManager::shared()
{
    static ActionManager instance;
    return instance;
}

void ActionManager::open(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void ActionManager::quit()
{
    QCoreApplication::quit();
}

void ActionManager::openWebsite()
{
    openLink(plimsworth::Config::app.websiteUrl);
}

void ActionManager::openTwitter()
{
    openLink(plimsworth::Config::app.twitterUrl);
}

void ActionManager::openDocumentation()
{
    openLink(plimsworth::Config::app.documentationUrl);
}

void ActionManager::openMac()
{
    openLink(plimsworth::Config::app.macUrl);
}

void ActionManager::openLink(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // A strict parse still accepts a relative address such as "example", so the scheme is tested
    // as well.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    open(url);
}

void ActionManager::writeReview()
{
    const QString address = writeReviewAddress();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid()) {
        return;
    }
    open(url);
}

QString ActionManager::writeReviewAddress()
{
    return QStringLiteral("https://") + BuildSettings::appStoreHost() + QStringLiteral("/app/")
        + plimsworth::Config::app.id + QStringLiteral("?action=write-review");
}

} // namespace brindlet
