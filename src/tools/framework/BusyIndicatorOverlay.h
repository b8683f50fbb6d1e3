#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

class QWidget;

namespace plimsworth {
class ActivityIndicator;
}

namespace brindlet {

// The shared busy indicator over the middle of a pane while its tool works: shown once the work
// has lasted `delayMs` (on the main scheduler), hidden when it ends. Quick work shows nothing.
class BusyIndicatorOverlay : public QObject {
    Q_OBJECT
public:
    static constexpr int delayMs = 300;

    // The indicator is a child of `target`, kept centred on it.
    explicit BusyIndicatorOverlay(QWidget* target);
    ~BusyIndicatorOverlay() override;

    void setWorking(bool working);
    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_target;
    plimsworth::ActivityIndicator* m_indicator;
    bool m_working = false;
    std::uint64_t m_timer = 0;
};

} // namespace brindlet
