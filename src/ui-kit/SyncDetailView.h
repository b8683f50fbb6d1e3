#pragma once

#include <QFrame>

#include <functional>

class QProgressBar;
class QPushButton;

namespace plimsworth {

class TextLabel;

// The sync-status panel: what the library's mirror is doing and a "Sync Now" button whose action
// the caller gives. No mirror runs on this platform yet, so the panel's one status row says that
// no mirror folder is set. The panel is 300 high.
class SyncDetailView : public QFrame {
    Q_OBJECT
public:
    explicit SyncDetailView(std::function<void()> onSyncNow, QWidget* parent = nullptr);

    QPushButton* syncNowButton() const { return m_syncNow; }
    TextLabel* statusLabel() const { return m_status; }
    // True for 2.0 s after each press, while a small progress bar shows beside the button.
    bool isSyncingNow() const { return m_syncingNow; }

private:
    void syncNow();
    void setSyncingNow(bool syncing);

    std::function<void()> m_onSyncNow;
    TextLabel* m_status;
    QPushButton* m_syncNow;
    QProgressBar* m_progress;
    bool m_syncingNow = false;
};

} // namespace plimsworth
