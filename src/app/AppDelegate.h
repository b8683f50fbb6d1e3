#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace brindlet {

// The application's side of the process lifecycle: the start-up steps in their fixed order, the
// saves at termination and after the app loses the focus, reopening, and whether closing the last
// window quits. It keeps no state of its own: everything it touches is a shared service. The
// steps that need a display come in as actions, so the order and the rules run without one.
//
// Start-up (didFinishLaunching, on the main thread once the event loop runs):
//   1. registerForRemoteNotifications  store mirroring (nothing to register on this platform)
//   2. setUpStore                      the store container, mirroring per the preference
//   3. updateMenuBar                   the tray item per showsInMenuBar
//   4. fillLaunchConfiguration         the shared configuration, then onboarding on first launch
//   5. registerQuickInsertShortcut     key-up of "quickInsert" toggles the quick-insert panel
//   6. applyDockRule                   out of the taskbar when the tray item exists and hideDock is on
//   7. trackReviewAction               one use counted towards the review prompt
//   8. warmUpSqlFormatter              queued: formats "SELECT * FROM tbl" once on a worker thread
//                                      and prints it on the main queue. It waits for the first
//                                      screen (afterFirstScreen): loading the script engine
//                                      would otherwise compete with the window coming up.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    enum class LaunchStep {
        registerForRemoteNotifications,
        setUpStore,
        updateMenuBar,
        fillLaunchConfiguration,
        registerQuickInsertShortcut,
        applyDockRule,
        trackReviewAction,
        warmUpSqlFormatter,
    };
    Q_ENUM(LaunchStep)
    static QString name(LaunchStep step);

    explicit AppDelegate(QObject* parent = nullptr);

    // The start-up steps, in order; the warm-up is queued and runs on a later turn. The store is
    // read in the background (Database::loadContainer): the window comes up meanwhile.
    void didFinishLaunching();
    // Whether a quit someone asked for may go ahead (the lifecycle asks before every such quit):
    // the editors hand over what was typed and the store saves; when some of the user's work
    // cannot be saved, confirmQuitWithUnsavedWork asks, naming it. Staying brings the main window
    // to the front, to fix it there.
    bool shouldTerminate();
    // Saves the store's pending changes. What the store still refuses is lost with the process:
    // its lines are printed (a quit by signal asks nobody).
    void willTerminate();
    // Schedules the store's save 5.0 s from now (each call restarts the wait).
    void didResignActive();
    // A second launch (or "Show Main Window"): the held main window comes to the front. Returns
    // true, so the platform's own reopen handling follows.
    bool shouldHandleReopen(bool hasVisibleWindows);
    // Closing the last window quits exactly when there is no tray item.
    static bool shouldTerminateAfterLastWindowClosed();

    // Connects the lifecycle (the question before quitting, termination, resigning active,
    // reopen) to the operations above.
    void connectLifecycle();

    // The key-up handler of "quickInsert": toggles the shared quick-insert panel.
    std::function<void()> toggleQuickInsertPanel;
    // Where the warm-up writes its line: standard output.
    std::function<void(const QString& line)> print;
    // Runs queued work once the first screen is up; by default on the next turn of the main
    // queue. The application runs it once its main window has been painted.
    std::function<void(std::function<void()> work)> afterFirstScreen;
    // Shows what the store cannot save (Database::unsavedWork() and its remedy) in the window,
    // whenever it changes; empty lines take the notice away.
    std::function<void(const QStringList& lines, const QString& remedy)> showUnsavedWork;
    // Asks whether to quit although the work of `lines` cannot be saved (`remedy` says what
    // would let it be saved): true quits. Without it, such a quit does not go ahead.
    std::function<bool(const QStringList& lines, const QString& remedy)> confirmQuitWithUnsavedWork;

signals:
    // Each start-up step once it has run.
    void launchStepRan(brindlet::AppDelegate::LaunchStep step);

private:
    void run(LaunchStep step);

    void registerForRemoteNotifications();
    void setUpStore();
    void updateMenuBar();
    void fillLaunchConfiguration();
    void registerQuickInsertShortcut();
    void applyDockRule();
    void trackReviewAction();
    void warmUpSqlFormatter();
};

} // namespace brindlet
