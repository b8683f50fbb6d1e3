#include "settings/ActionManager.h"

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

} // namespace brindlet
