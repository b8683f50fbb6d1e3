#pragma once

#include "foundation/MainQueueSteps.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace brindlet {

// Holds work that should not compete with the program's first screen (building a window ahead of
// need, loading the script engine) until the main window has been painted for the first time and
// the display server has drawn that paint, then runs it on the main queue, in the order it was
// given, one piece per turn so that input gets in between. The server is asked without waiting
// (a round trip whose answer is polled): a main thread that waited on it would hold input up for
// as long as the server takes to draw the window. A window that is not painted within `patience`
// (hidden at start, an unmapped display), or a server that does not answer by then, lets the work
// go then.
class FirstScreen : public QObject {
    Q_OBJECT
public:
    // Whether the display has drawn everything sent to it before the question was asked; polled
    // every `displayPoll` until it says so.
    using DrawnCheck = std::function<bool()>;
    using DisplayQuestion = std::function<DrawnCheck()>;

    static constexpr std::chrono::milliseconds defaultPatience { 3000 };
    static constexpr std::chrono::milliseconds displayPoll { 2 };

    // `askDisplay` is asked once, on the turn after the first paint; by default the X server of
    // the application's connection (answered at once without one).
    explicit FirstScreen(QWidget* window, std::chrono::milliseconds patience = defaultPatience,
        DisplayQuestion askDisplay = x11Question());

    // Runs `work` on the turn after the first paint (or after the patience), before the display
    // has been asked, and at once after that.
    void whenPainted(std::function<void()> work);
    // Runs `work` once the first screen is up (on a later turn of the main queue, also when it
    // is up already).
    void whenShown(std::function<void()> work);
    bool isShown() const { return m_shown; }

    static DisplayQuestion x11Question();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The work held, and the steps that run it a piece per turn once the screen is up.
    struct Held {
        std::deque<std::function<void()>> waiting;
        plimsworth::MainQueueSteps steps;
    };

    void markPainted();
    void waitForDisplay(DrawnCheck drawn);
    void markShown();
    void runHeld();
    // Runs the first piece held; whether more are waiting.
    static bool runNext(Held& held);

    QPointer<QWidget> m_window;
    DisplayQuestion m_askDisplay;
    bool m_painted = false;
    bool m_shown = false;
    std::vector<std::function<void()>> m_afterPaint;
    // Shared with its steps while they run, so that the rest follows also when this object goes
    // first.
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
};

} // namespace brindlet
