#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace plimsworth {

// The application's lifecycle as the rest of the code sees it.
//
// - willTerminate: emitted exactly once on every orderly end of the process: the event loop
//   quitting (last window closed, a quit action), SIGTERM, SIGINT, SIGHUP and the session
//   ending. Termination saves hook here.
// - willResignActive / didBecomeActive: the application lost or gained the focus.
// - The work set with setBeforeSaving runs before willTerminate and willResignActive reach any
//   handler: the editors hand over what was typed, so every save that follows includes it.
// - reopenRequested: a second launch handed its arguments to this process.
// - The question set with setShouldTerminate is asked before a quit someone asked for (a quit
//   action, the last window closing) goes ahead; false keeps the application running. A signal
//   or quitWithoutAsking() ends it without asking: nobody is there to answer.
class Lifecycle : public QObject {
    Q_OBJECT
public:
    static Lifecycle& shared();

    // Routes SIGTERM, SIGINT and SIGHUP to QCoreApplication::quit() through a self-pipe, so
    // the termination work runs on the main thread after the event loop returns. Also makes
    // the application's aboutToQuit emit willTerminate. Call once, after the application
    // object exists.
    void install();

    // Emits willTerminate unless it was emitted before.
    void terminate();
    bool hasTerminated() const { return m_terminated; }

    void resignActive();
    void setBeforeSaving(std::function<void()> work) { m_beforeSaving = std::move(work); }
    // Runs that work for a save outside the lifecycle's own moments (a store rebuilt for a
    // change of sync), so what was just typed is in it too.
    void runBeforeSaving()
    {
        if (m_beforeSaving) {
            m_beforeSaving();
        }
    }
    // Asks `question` whenever the application is asked to quit (its Quit event), from now on.
    // Call once the application object exists.
    void setShouldTerminate(std::function<bool()> question);
    // The answer to that question now: true without question.
    bool shouldTerminate();
    // Quits without asking: the session is ending, or it was asked already.
    void quitWithoutAsking();

    void becomeActive() { emit didBecomeActive(); }
    void requestReopen(const QStringList& arguments) { emit reopenRequested(arguments); }

signals:
    void willTerminate();
    void willResignActive();
    void didBecomeActive();
    void reopenRequested(const QStringList& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Lifecycle() = default;
    bool m_installed = false;
    bool m_terminated = false;
    bool m_guarding = false; // the application's Quit events are filtered
    bool m_asking = false;
    bool m_quitsWithoutAsking = false;
    std::function<void()> m_beforeSaving;
    std::function<bool()> m_shouldTerminate;
};

} // namespace plimsworth
