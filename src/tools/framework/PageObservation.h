#pragma once

#include "foundation/Debouncer.h"

#include <QObject>
#include <QWidget>

#include <functional>

namespace brindlet {

// A page's debounced watch of one value of its model: `action` runs on the main queue `seconds`
// after the last change the model announces, while the page is shown, and once `seconds` after
// each time the page is shown (the watch starts with the value that stands then). Hiding the
// page drops a pending run; changes while it is hidden run nothing. The watch lives as long as
// the page.
//
//     PageObservation::attach(page, &manager, &Manager::inputChanged, 0.5, [&manager] { manager.update(); });
class PageObservation : public QObject {
    Q_OBJECT
public:
    template <typename Sender, typename Owner, typename... Args>
    static PageObservation* attach(
        QWidget* page, Sender* sender, void (Owner::*signal)(Args...), double seconds, std::function<void()> action)
    {
        auto* observation = new PageObservation(page, seconds, std::move(action));
        QObject::connect(sender, signal, observation, [observation] { observation->changed(); });
        return observation;
    }

    // Restarts the wait, if the page is shown.
    void changed();

    bool isPending() const { return m_debouncer.isPending(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageObservation(QWidget* page, double seconds, std::function<void()> action);

    QWidget* m_page;
    std::function<void()> m_action;
    plimsworth::Debouncer m_debouncer;
};

} // namespace brindlet
