/*
 * Checks a feed for a newer release and passes the outcome on. UpdateService supplies the feed
 * address, acting as its controller's delegate, and starts the controller on construction. The
 * controller fetches the feed asynchronously, has evaluate() pick and compare the highest version,
 * and ends in finish(), which calls the presenter and then emits the signal. A missing or unusable
 * address goes straight to finish() without a fetch.
 */
#include "app/UpdateService.h"

#include "app/UpdateDialog.h"
#include "foundation/AppVersion.h"
#include "foundation/FutureHelpers.h"
#include "settings/BuildSettings.h"

namespace brindlet {

using plimsworth::AppVersion;
using plimsworth::UpdateFeed;

UpdateCheckResult UpdateCheckResult::evaluate(const QList<UpdateFeed::Cast::Item>& items, const QString& currentVersion)
{
    const UpdateFeed::Cast::Item* latest = nullptr;
    for (const UpdateFeed::Cast::Item& item : items) {
        if (item.version.trimmed().isEmpty()) {
            continue;
        }
        // The comparison is strict, so when two items both say 2.0 the first stays and its link is
        // the one used.
        if (latest == nullptr || AppVersion(item.version.trimmed()) > AppVersion(latest->version.trimmed())) {
            latest = &item;
        }
    }
    UpdateCheckResult result;
    result.currentVersion = currentVersion;
    // This covers an empty list as well as one in which no item has a version.
    if (latest == nullptr) {
        result.kind = Kind::failed;
        return result;
    }
    result.latestVersion = latest->version.trimmed();
    // A running version higher than anything in the feed also counts as up to date.
    if (AppVersion(result.latestVersion) <= AppVersion(currentVersion.trimmed())) {
        result.kind = Kind::upToDate;
        return result;
    }
    result.kind = Kind::updateAvailable;
    // The feed comes from the network: only a web address is offered to the browser.
    const QUrl link(latest->link.trimmed(), QUrl::StrictMode);
    if (link.isValid() && !link.host().isEmpty()
        && (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http"))) {
        // A link that does not pass leaves the page empty, but the kind stays updateAvailable.
        result.releasePage = link;
    }
    return result;
}

UpdateController::UpdateController(UpdaterDelegate* delegate, QString currentVersion, Presenter presenter)
    : m_delegate(delegate)
    , m_currentVersion(std::move(currentVersion))
    , m_presenter(std::move(presenter))
{
}

void UpdateController::startUpdater()
{
    m_started = true;
}

void UpdateController::checkForUpdates()
{
    if (!m_started || m_checking) {
        return;
    }
    // A null delegate is treated like an empty address and ends as notConfigured.
    const QString address = m_delegate != nullptr ? m_delegate->feedURLString().trimmed() : QString();
    const QUrl feedUrl(address, QUrl::StrictMode);
    if (address.isEmpty() || !feedUrl.isValid() || feedUrl.host().isEmpty()) {
        UpdateCheckResult result;
        result.kind = UpdateCheckResult::Kind::notConfigured;
        result.currentVersion = m_currentVersion;
        finish(result);
        return;
    }
    // Set before the fetch starts, so further calls return early until the continuation clears it.
    m_checking = true;
    // A reader of its own per check: a failed read must not show what an earlier check found.
    auto reader = std::make_shared<UpdateFeed::Manager>();
    // On a later turn, also when the request is refused at once.
    plimsworth::thenOnLaterTurn(reader->fetch(feedUrl), this, [this, reader] {
        // Cleared before finish(), so the presenter or a slot of checkFinished may start another
        // check. The captured shared pointer keeps the reader alive until its items have been
        // evaluated.
        m_checking = false;
        finish(UpdateCheckResult::evaluate(reader->cast.items, m_currentVersion));
    });
}

void UpdateController::finish(const UpdateCheckResult& result)
{
    if (m_presenter) {
        m_presenter(result);
    }
    emit checkFinished(result);
}

namespace {
UpdateService* sharedService = nullptr;
}

UpdateService& UpdateService::shared()
{
    // Made on the first call and not deleted here, so the reference stays usable afterwards.
    if (sharedService == nullptr) {
        sharedService = new UpdateService(
            BuildSettings::updateFeedUrl(), QStringLiteral(BRINDLET_VERSION), &UpdateDialog::present);
    }
    return *sharedService;
}

bool UpdateService::sharedExists()
{
    return sharedService != nullptr;
}

void UpdateService::checkForUpdates()
{
    shared().controller().checkForUpdates();
}

UpdateService::UpdateService(QString feedAddress, QString currentVersion, UpdateController::Presenter presenter)
    : m_feedAddress(std::move(feedAddress))
    , m_currentVersion(std::move(currentVersion))
    , m_presenter(std::move(presenter))
{
    // The controller gets `this` as its delegate while the service is still being constructed;
    // that works because it only stores the pointer and asks for the address at a check.
    controller().startUpdater();
}

UpdateController& UpdateService::controller()
{
    if (!m_controller) {
        m_controller = std::make_unique<UpdateController>(this, m_currentVersion, m_presenter);
    }
    return *m_controller;
}

} // namespace brindlet
