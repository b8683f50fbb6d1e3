#pragma once

#include "foundation/net/UpdateFeed.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace brindlet {

// What one check for updates found.
struct UpdateCheckResult {
    enum class Kind {
        // The newest release in the feed is not newer than the running version.
        upToDate,
        // A newer release exists.
        updateAvailable,
        // The feed could not be read, or it lists no release with a version.
        failed,
        // This build has no (valid) feed address.
        notConfigured,
    };

    Kind kind = Kind::failed;
    QString currentVersion;
    // The highest version the feed lists (empty unless the feed was read).
    QString latestVersion;
    // The release page of that version: the item's link when it is an http(s) address, else empty.
    QUrl releasePage;

    // Compares the releases of a feed with the running version. Items without a version are
    // skipped; of equal versions the first listed wins.
    static UpdateCheckResult evaluate(const QList<plimsworth::UpdateFeed::Cast::Item>& items,
        const QString& currentVersion);
};

// Answers the updater's questions.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // The address of the update feed, as text.
    virtual QString feedURLString() const = 0;
};

// The updater with its user interface: it reads the feed with the update-feed reader, compares
// the newest release with the running version, and hands the result to its presenter (by
// default a dialog that can open the release page). It never downloads or runs anything.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using Presenter = std::function<void(const UpdateCheckResult&)>;

    UpdateController(UpdaterDelegate* delegate, QString currentVersion, Presenter presenter);

    // Makes the updater ready to check; checks before this do nothing.
    void startUpdater();
    bool isStarted() const { return m_started; }

    // Reads the feed and presents what it found. A check while another runs does nothing.
    void checkForUpdates();
    bool isChecking() const { return m_checking; }

signals:
    void checkFinished(const brindlet::UpdateCheckResult& result);

private:
    void finish(const UpdateCheckResult& result);

    UpdaterDelegate* m_delegate;
    QString m_currentVersion;
    Presenter m_presenter;
    bool m_started = false;
    bool m_checking = false;
};

// The application's only connection to its updater. Nothing makes it at launch: the first
// "Check for Updates" does, which makes the controller, starts it, then checks.
//
//     UpdateService::checkForUpdates();   // the "Check for Updates" action
class UpdateService final : public UpdaterDelegate {
public:
    // The application's service: the feed address of the build, the running version, the dialog.
    static UpdateService& shared();
    // Whether shared() has been made in this process.
    static bool sharedExists();
    // The "Check for Updates" action: the shared service's controller checks.
    static void checkForUpdates();

    // Makes the controller and starts it.
    UpdateService(QString feedAddress, QString currentVersion, UpdateController::Presenter presenter);
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // The controller, made on first use (not started by making it).
    UpdateController& controller();
    // The feed address of the build; it depends on nothing else.
    QString feedURLString() const override { return m_feedAddress; }

private:
    QString m_feedAddress;
    QString m_currentVersion;
    UpdateController::Presenter m_presenter;
    std::unique_ptr<UpdateController> m_controller;
};

} // namespace brindlet
