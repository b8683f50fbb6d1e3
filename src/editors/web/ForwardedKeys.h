#pragma once

#include "foundation/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QWidget;

namespace brindlet {

// Counts the key presses a web view hands to its page: each press that reaches the widget with
// the focus inside the view is reported (onKeyPress) before the view passes it on to the page,
// which takes it later, in its own process. The widgets the view makes later (each new page
// makes one) are watched as they come.
//
// For the end-to-end tests, keys can be held on their way for a while after they were counted
// (setTransitDelay), as they are on a busy machine until the page's process gets to them.
class ForwardedKeys : public QObject {
public:
    ForwardedKeys(QWidget* view, std::function<void()> onKeyPress);
    ~ForwardedKeys() override;

    // Key events reach the view `delay` after they came, in the order they came (zero: at once).
    static void setTransitDelay(std::chrono::milliseconds delay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* widget);
    void hold(QObject* receiver, const QEvent& event);
    void releaseDue();

    struct HeldKey {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        plimsworth::Scheduler::Duration due;
    };
    QWidget* m_view;
    std::function<void()> m_onKeyPress;
    std::deque<HeldKey> m_held;
    bool m_releasing = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace brindlet
