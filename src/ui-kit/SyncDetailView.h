#pragma once

#include "foundation/SyncMonitor.h"

#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace plimsworth {

// The sync-status panel: an "Availability" section (network, mirror folder) and a "Status"
// section (setup, import, export, the last mirror error, "Sync Now", and when the library was
// last downloaded and uploaded), redrawn on every change of the monitor. The panel is at least
// 300 high and grows to show every row.
//
// "Sync Now" runs the caller's action; its spinner shows until the monitor reports neither
// import nor export in progress.
class SyncDetailView : public QFrame {
    Q_OBJECT
public:
    struct Row {
        enum class Indicator { unknown, progress, failure, success };

        QString symbol;
        QString title;
        QString subtitle;
        Indicator indicator = Indicator::unknown;
        bool operator==(const Row&) const = default;
    };

    explicit SyncDetailView(
        std::function<void()> onSyncNow, SyncMonitor& monitor = SyncMonitor::shared(), QWidget* parent = nullptr);

    // The rows of each section and the footer lines for a monitor's state (what the panel shows).
    static std::vector<Row> availabilityRows(const SyncMonitor& monitor);
    static std::vector<Row> statusRows(const SyncMonitor& monitor);
    static QStringList footerLines(const SyncMonitor& monitor);
    static Row::Indicator indicator(const SyncMonitor::StageState& state);

    QPushButton* syncNowButton() const { return m_syncNow; }
    bool isSyncingNow() const { return m_syncingNow; }
    // The texts shown now, for tests and screenshots: titles, subtitles and footer lines.
    QStringList shownTexts() const;

    static constexpr int minimumPanelHeight = 300;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fitRows();
    void syncNow();
    void setSyncingNow(bool syncing);
    bool monitorBusy() const;
    void addSection(const QString& header, const std::vector<Row>& rows);
    QWidget* makeRow(const Row& row);

    std::function<void()> m_onSyncNow;
    SyncMonitor& m_monitor;
    QWidget* m_content;
    QVBoxLayout* m_rows;
    QPushButton* m_syncNow;
    QProgressBar* m_progress;
    QStringList m_shown;
    bool m_syncingNow = false;
};

} // namespace plimsworth
