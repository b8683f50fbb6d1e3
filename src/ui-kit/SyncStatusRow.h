#pragma once

#include "foundation/SyncMonitor.h"
#include "ui-kit/Color.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

class QHBoxLayout;

namespace plimsworth {

class BorderedLabel;

// One navigation row titled "Status" whose icon and colour summarise the mirror's state (the
// monitor's summary status), redrawn on every change of the monitor. Activating it (click,
// Space or Return) makes the destination page and hands it to `navigate`, which takes it.
//
//     auto* row = new SyncStatusRow([] { return new SyncDetailView(syncNow); },
//         [stack](QWidget* page) { stack->push(page); });
class SyncStatusRow : public QAbstractButton {
    Q_OBJECT
public:
    // What a summary status looks like: the icon's symbol and its tile's colour.
    struct Look {
        QString symbol;
        Color color;
    };
    static Look look(SyncMonitor::SummaryStatus status);

    SyncStatusRow(std::function<QWidget*()> destination, std::function<void(QWidget*)> navigate,
        SyncMonitor& monitor = SyncMonitor::shared(), QWidget* parent = nullptr);

    // The look shown now.
    const Look& shownLook() const { return m_look; }
    BorderedLabel* label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showStatus();
    void open();

    std::function<QWidget*()> m_destination;
    std::function<void(QWidget*)> m_navigate;
    SyncMonitor& m_monitor;
    QHBoxLayout* m_row;
    BorderedLabel* m_label = nullptr;
    Look m_look;
};

} // namespace plimsworth
