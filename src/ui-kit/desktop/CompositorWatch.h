#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <cstdint>

namespace plimsworth {

// Whether a compositor runs on the X display (someone owns the selection _NET_WM_CM_S0): asked once
// per application, then followed as that selection changes hands, from the display's notices of
// it (XFixes), which arrive with the application's other X events. So a paint never waits for
// the server. Off X11 there is nothing to ask: false.
class CompositorWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static CompositorWatch& shared();

    bool isCompositing();
    // How often the display has been asked (a round trip each).
    int questionsAsked() const { return m_questions; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The answer changed.
    void changed();

private:
    void ask();

    QPointer<QCoreApplication> m_askedIn; // the application the answer is for
    bool m_compositing = false;
    int m_questions = 0;
    std::uint32_t m_selection = 0; // the selection's atom
    std::uint8_t m_selectionNotify = 0; // the event type of XFixes' selection notices; 0: none
};

} // namespace plimsworth
