/*
 * Reports a lost renderer and then reloads the page, within a budget of three reloads per window.
 */
#include "editors/web/WebPage.h"

#include "editors/web/WebProfile.h"

#include <QTimer>

namespace brindlet {

bool ReloadBudget::spend()
{
    // The window starts with its first reload and does not slide: a spend at 10001 ms starts a new
    // one with a full budget.
    if (!m_sinceFirstRecent.isValid() || m_sinceFirstRecent.elapsed() > windowMs) {
        m_recent = 0;
        m_sinceFirstRecent.start();
    }
    if (m_recent >= maximumReloads) {
        return false;
    }
    m_recent += 1;
    return true;
}

WebPage::WebPage(QObject* parent)
    : QWebEnginePage(WebProfile::shared(), parent)
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this](RenderProcessTerminationStatus status, int) {
        if (status == NormalTerminationStatus) {
            return;
        }
        // Not from inside the engine's notice of the ended process.
        QTimer::singleShot(0, this, [this] {
            // Owners hear of the loss even when the budget is spent and no reload follows.
            emit rendererLost();
            if (m_budget.spend()) {
                reloadDocument();
            }
        });
    });
}

} // namespace brindlet
