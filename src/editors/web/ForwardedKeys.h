#pragma once

#include "foundation/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QEvent;
class QWidget;

namespace brindlet {

// Counts the key presses a web view hands to its page: each press that reaches the widget with
// the focus inside the view is reported (onKeyPress) before the view passes it on to the page,
// which takes it later, in its own process. The widgets the view makes later (each new page
// makes one) are watched as they come.
//
// Keys typed while the page cannot take them yet (it is still loading, or has not been handed
// its text: a key taken before the text would be overwritten by it) are kept: between
// waitForPage() and pageCanTakeKeys() every key typed into the view is held, and then handed to
// the page in the order it came, each press reported as it goes.
//
// For the end-to-end tests, keys can be held on their way for a while after they were counted
// (setTransitDelay), as they are on a busy machine until the page's process gets to them.
class ForwardedKeys : public QObject {
public:
    ForwardedKeys(QWidget* view, std::function<void()> onKeyPress);
    ~ForwardedKeys() override;

    // Key events reach the view `delay` after they came, in the order they came (zero: at once).
    static void setTransitDelay(std::chrono::milliseconds delay);

    // Holds every key typed from now on until pageCanTakeKeys().
    void waitForPage();
    // Hands the keys held for the page on, in order, and lets the next ones through.
    void pageCanTakeKeys();
    bool isWaitingForPage() const { return m_waitingForPage; }
    // Whether keys typed are held for the page now.
    bool holdsKeysForPage() const;
    // Called when the first key is held for the page after none was.
    std::function<void()> onKeyHeldForPage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* widget);
    void hold(QObject* receiver, const QEvent& event, bool forPage);
    void releaseDue();
    // Where a key typed into `receiver` goes now: the view itself hands keys to the widget of
    // its page (its focus proxy) once it has one.
    QObject* target(QObject* receiver) const;

    struct HeldKey {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        // When it goes on; absent: once the page can take it.
        std::optional<plimsworth::Scheduler::Duration> due;
        bool counted; // a press counted when it came; one held for the page is counted as it goes
    };
    QWidget* m_view;
    std::function<void()> m_onKeyPress;
    std::deque<HeldKey> m_held;
    bool m_releasing = false;
    bool m_waitingForPage = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace brindlet
