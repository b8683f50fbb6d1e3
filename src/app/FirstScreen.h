#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

namespace brindlet {

// Holds work that should not compete with the program's first screen (loading a large library,
// building a window ahead of need) until the main window has been painted for the first time,
// then runs it on the main queue, in the order it was given. A window that is not painted within
// `patience` (hidden at start, an unmapped display) lets the work go then.
class FirstScreen : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultPatience { 3000 };

    explicit FirstScreen(QWidget* window, std::chrono::milliseconds patience = defaultPatience);

    // Runs `work` once the first screen is up (on a later turn of the main queue, also when it
    // is up already).
    void whenShown(std::function<void()> work);
    bool isShown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markShown();

    QPointer<QWidget> m_window;
    bool m_shown = false;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace brindlet
