#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace plimsworth {

// What the library's mirror is doing, as the sync-status panel shows it. One shared instance,
// made on first use; the mirror writes it and views read it and redraw on changed().
//
// The mirror goes through a folder, so the "account" is that folder: none set, missing, not
// writable, or available; the network of a local folder is always available.
class SyncMonitor : public QObject {
    Q_OBJECT
public:
    enum class AccountStatus { couldNotDetermine, available, restricted, noAccount, temporarilyUnavailable };

    struct StageState {
        enum class Kind { notStarted, inProgress, succeeded, failed };
        Kind kind = Kind::notStarted;
        QDateTime started;
        QDateTime ended; // succeeded and failed only
        std::optional<QString> error; // failed only, and may be absent then

        static StageState inProgress(QDateTime start) { return { Kind::inProgress, std::move(start), {}, {} }; }
        static StageState succeeded(QDateTime start, QDateTime end)
        {
            return { Kind::succeeded, std::move(start), std::move(end), {} };
        }
        static StageState failed(QDateTime start, QDateTime end, std::optional<QString> error)
        {
            return { Kind::failed, std::move(start), std::move(end), std::move(error) };
        }
        bool operator==(const StageState&) const = default;
    };

    enum class SummaryStatus {
        noNetwork,
        accountNotAvailable,
        error,
        notSyncing,
        notStarted,
        inProgress,
        succeeded,
        unknown
    };

    static SyncMonitor& shared();
    explicit SyncMonitor(QObject* parent = nullptr);

    std::optional<bool> networkAvailable() const { return m_networkAvailable; }
    std::optional<AccountStatus> accountStatus() const { return m_accountStatus; }
    std::optional<QString> accountStatusUpdateError() const { return m_accountError; }
    const StageState& setupState() const { return m_setup; }
    const StageState& importState() const { return m_import; }
    const StageState& exportState() const { return m_export; }
    std::optional<QString> lastError() const { return m_lastError; }
    // False while no mirror is attached (sync off or no folder).
    bool isMirroring() const { return m_mirroring; }

    // Derived in this order: no network, folder not available, a failed stage, not mirroring,
    // a stage in progress, setup not started, import or export succeeded, else unknown.
    SummaryStatus summaryStatus() const;

    void setNetworkAvailable(std::optional<bool> available);
    void setAccountStatus(std::optional<AccountStatus> status, std::optional<QString> error = std::nullopt);
    void setSetupState(StageState state);
    void setImportState(StageState state);
    void setExportState(StageState state);
    void setLastError(std::optional<QString> error);
    void setMirroring(bool mirroring);
    // Back to the state of a fresh monitor (nothing known yet).
    void reset();

signals:
    void changed();

private:
    template <class T> void assign(T& field, T value);

    std::optional<bool> m_networkAvailable;
    std::optional<AccountStatus> m_accountStatus;
    std::optional<QString> m_accountError;
    StageState m_setup;
    StageState m_import;
    StageState m_export;
    std::optional<QString> m_lastError;
    bool m_mirroring = false;
};

} // namespace plimsworth
