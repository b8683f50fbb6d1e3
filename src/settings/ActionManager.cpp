#include "settings/ActionManager.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"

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
