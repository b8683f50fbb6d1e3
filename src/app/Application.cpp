#include "app/Application.h"

#include "app/ActivationPolicy.h"
#include "app/AppDelegate.h"
#include "app/FirstScreen.h"
#include "app/MainManager.h"
#include "app/MainWindow.h"
#include "app/MenuBarService.h"
#include "app/StartupWarmUp.h"
#include "app/TaskbarHints.h"
#include "app/TrayStatusItem.h"
#include "app/UnsavedWorkAlert.h"
#include "app/ViewTrace.h"
#include "editors/web/AceEditorHost.h"
#include "editors/web/ForwardedKeys.h"
#include "editors/web/WebEngineSandbox.h"
#include "foundation/AppPaths.h"
#include "foundation/Lifecycle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Scheduler.h"
#include "foundation/SingleInstanceGuard.h"
#include "preferences/Store.h"
#include "quick-insert/QuickInsertPanel.h"
#include "quick-insert/QuickInsertService.h"
#include "store/Database.h"
#include "store/StoreNotifications.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/desktop/Alert.h"
#include "ui-kit/desktop/UntouchedWindow.h"
#include "ui-kit/desktop/WindowAccessor.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstring>

namespace brindlet {

namespace {

// With BRINDLET_TRACE_LIFECYCLE set, lifecycle events are printed as plain lines (tests read them).
void trace(const QString& line)
{
    if (qEnvironmentVariableIsSet("BRINDLET_TRACE_LIFECYCLE")) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
}

// The desktop's side of the shell: the taskbar hints of the activation policy, the quit rule
// following the tray item, and the focus changes.
void connectDesktop(QApplication& application)
{
    // Widgets take the colours of the appearance in force (the preference's, or the desktop's).
    plimsworth::Appearance::applyPalette();
    QObject::connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, &application,
        [] { plimsworth::Appearance::applyPalette(); });

    ActivationPolicy::shared().apply = [](ActivationPolicy::Policy policy) {
        TaskbarHints::setSkipTaskbar(MainManager::shared().window(), policy == ActivationPolicy::Policy::accessory);
    };

    // The tray item, when the desktop has a system tray.
    MenuBarService::shared().makeItem = &TrayStatusItem::make;

    // Closing the last window quits exactly while there is no tray item.
    QApplication::setQuitOnLastWindowClosed(AppDelegate::shouldTerminateAfterLastWindowClosed());
    QObject::connect(&MenuBarService::shared(), &MenuBarService::statusItemChanged, &application,
        [] { QApplication::setQuitOnLastWindowClosed(AppDelegate::shouldTerminateAfterLastWindowClosed()); });

    plimsworth::Lifecycle& lifecycle = plimsworth::Lifecycle::shared();
    // The session ending asks, like any quit, only when the session lets the user answer.
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &application, [&lifecycle](QSessionManager& manager) {
            if (manager.allowsInteraction()) {
                const bool terminates = lifecycle.shouldTerminate();
                manager.release();
                if (!terminates) {
                    manager.cancel();
                    return;
                }
            }
            lifecycle.quitWithoutAsking();
        });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &lifecycle,
        [&lifecycle, wasActive = false](Qt::ApplicationState state) mutable {
            const bool active = state == Qt::ApplicationActive;
            if (active && !wasActive) {
                lifecycle.becomeActive();
            } else if (!active && wasActive) {
                lifecycle.resignActive();
            }
            wasActive = active;
        });
}

// With tracing on, every key press the event loop hands to a window is printed as
// "inputHandled" (the start-up benchmark sends key presses and waits for these lines).
class InputTrace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
            trace(QStringLiteral("inputHandled"));
        }
        return false;
    }
};

// Why this launch neither runs nor went to the running instance, as the user reads it.
QString claimRefusal(plimsworth::SingleInstanceGuard::Claim claim, const plimsworth::SingleInstanceGuard& guard)
{
    using Claim = plimsworth::SingleInstanceGuard::Claim;
    const qint64 holder = guard.holderProcess();
    const QString process = holder > 0 ? QStringLiteral(" as process %1").arg(holder) : QString();
    switch (claim) {
    case Claim::notListening:
        return QStringLiteral("Brindlet already runs on this library%1 and cannot take launches: %2. "
                              "Switch to its window, or end it, then open Brindlet again.")
            .arg(process, guard.problem());
    case Claim::fault:
        return QStringLiteral("Brindlet cannot make sure it runs only once on this library: %1. "
                              "Fix or remove it, then open Brindlet again.")
            .arg(guard.problem());
    default:
        return QStringLiteral("Brindlet is already running with this library%1 but does not answer. "
                              "Wait until it has started, or end it, then open Brindlet again.")
            .arg(holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString());
    }
}

} // namespace

int runApplication(int argc, char** argv, const LaunchHooks& hooks)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Brindlet %s\n", BRINDLET_VERSION);
            return 0;
        }
    }

    // The fonts and image readers the window needs are readied meanwhile, off the main thread.
    const StartupWarmUp fontConfiguration = StartupWarmUp::fontConfiguration();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const StartupWarmUp windowParts = StartupWarmUp::windowParts();
    QApplication::setApplicationName(QStringLiteral("Brindlet"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLET_VERSION));
    QGuiApplication::setDesktopFileName(plimsworth::AppPaths::bundleIdentifier());

    // Started as root with the web engine's sandbox on, the engine would end the program when
    // the first editor opens, and with it everything made until then: say so and stop first.
    if (const QString refusal = WebEngineSandbox::refusal(); !refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", refusal.toUtf8().constData());
        std::fflush(stderr);
        plimsworth::Alert::show(refusal, plimsworth::AlertStyle::critical);
        return 1;
    }

    plimsworth::SingleInstanceGuard guard(plimsworth::AppPaths::bundleIdentifier());
    QObject::connect(&guard, &plimsworth::SingleInstanceGuard::waitingForInstance,
        [] { trace(QStringLiteral("waitingForInstance")); });
    // The command handed these arguments to an instance that did not confirm them.
    if (qEnvironmentVariableIsSet("BRINDLET_LAUNCH_DELIVERED")) {
        qunsetenv("BRINDLET_LAUNCH_DELIVERED");
        guard.assumeDelivered();
    }
    const QStringList arguments = QApplication::arguments().mid(1);
    const plimsworth::SingleInstanceGuard::Claim claim = guard.claim(arguments);
    if (claim == plimsworth::SingleInstanceGuard::Claim::handedOver) {
        trace(QStringLiteral("handedOver ") + guard.handedOverTo());
        return 0;
    }
    if (claim != plimsworth::SingleInstanceGuard::Claim::running) {
        // A second instance on the library would write over what the first one saves: say why
        // nothing opens instead.
        const QString message = claimRefusal(claim, guard);
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        std::fflush(stderr);
        plimsworth::Alert::show(message, plimsworth::AlertStyle::critical);
        return 1;
    }

    plimsworth::Lifecycle& lifecycle = plimsworth::Lifecycle::shared();
    lifecycle.install();
    // Every save at an orderly end or on losing the focus holds the last keys typed in an editor.
    lifecycle.setBeforeSaving([] { AceEditorHost::syncOpenEditors(); });
    QObject::connect(&lifecycle, &plimsworth::Lifecycle::willTerminate, [] { trace(QStringLiteral("willTerminate")); });

    // The first use of the store loads the stored preference, before any window exists.
    Store::shared();
    // Quick insert is there before the library is read, so that its index is built as it loads.
    QuickInsertService::shared();

    AppDelegate delegate;
    delegate.toggleQuickInsertPanel = [] { QuickInsertPanel::toggle(QuickInsertService::shared()); };
    delegate.showUnsavedWork = &UnsavedWorkAlert::show;
    delegate.confirmQuitWithUnsavedWork = &UnsavedWorkAlert::confirmQuit;
    delegate.connectLifecycle();
    if (qEnvironmentVariableIsSet("BRINDLET_TRACE_LIFECYCLE")) {
        QObject::connect(&delegate, &AppDelegate::launchStepRan,
            [](AppDelegate::LaunchStep step) { trace(QStringLiteral("launchStep ") + AppDelegate::name(step)); });
        // A new store container and a restored backup, once their observers have run.
        for (const QString& name : { StoreNotifications::didSetupContainer, StoreNotifications::didBackup }) {
            plimsworth::NotificationCenter::shared().observe(name, &application, [name] { trace(name); });
        }
        application.installEventFilter(new InputTrace(&application));
        // Keys held on their way to the code editors' pages for this many milliseconds, as on a
        // busy machine.
        if (const int delay = qEnvironmentVariableIntValue("BRINDLET_TRACE_KEY_DELAY"); delay > 0) {
            ForwardedKeys::setTransitDelay(std::chrono::milliseconds(delay));
        }
        // What the windows show, for the end-to-end tests; not for benchmarks, which trace too.
        if (qEnvironmentVariableIsSet("BRINDLET_TRACE_VIEWS")) {
            application.installEventFilter(new ViewTrace(&trace, &application));
        }
    }
    connectDesktop(application);

    // A later launch with --toggle-quick-insert toggles the quick-insert panel; any other reopens.
    QObject::connect(&guard, &plimsworth::SingleInstanceGuard::messageReceived, &lifecycle,
        [&lifecycle](const QStringList& received) {
            if (received.contains(QuickInsertPanel::toggleArgument)) {
                QuickInsertPanel::toggle(QuickInsertService::shared());
                // Once the panel's show or hide has been handled.
                plimsworth::runOnMainQueue([] { trace(QStringLiteral("quickInsertToggled")); });
            } else {
                trace(QStringLiteral("reopen"));
                lifecycle.requestReopen(received);
            }
        });

    // The main window; it hands itself to the holder once it sits in its window.
    MainWindow window;
    new plimsworth::WindowAccessor([](QWidget* shown) { MainManager::shared().setWindow(shown); }, &window);
    // What can wait (the script engine's warm-up) waits until the window has been painted and
    // the display has drawn it.
    auto* firstScreen = new FirstScreen(&window);
    delegate.afterFirstScreen = [firstScreen](std::function<void()> work) { firstScreen->whenShown(std::move(work)); };
    // The start-up benchmark times the main loop's turns from the first paint on.
    firstScreen->whenPainted([] { trace(QStringLiteral("firstScreenShown")); });
    // The quick-insert panel is built then too, hidden, so that the first shortcut only shows it.
    firstScreen->whenShown([] { QuickInsertPanel::prepare(QuickInsertService::shared()); });

    // Once the event loop runs: the start-up steps, then the window comes up.
    plimsworth::runOnMainQueue([&] {
        delegate.didFinishLaunching();
        // Shown by the start, not by the user: until it has the user's input, a window coming up
        // (the onboarding) takes the keyboard from it.
        plimsworth::UntouchedWindow::mark(&window);
        window.show();
        if (arguments.contains(QuickInsertPanel::toggleArgument)) {
            QuickInsertPanel::toggle(QuickInsertService::shared());
        }
        trace(QStringLiteral("didFinishLaunching"));
        if (hooks.didLaunch) {
            hooks.didLaunch();
        }
    });

    const int status = application.exec();
    // A launch from now on waits until the library is closed and this process has ended, then
    // runs, rather than handing over to an instance that is ending.
    guard.stopListening();
    // Every save is done (the last one at termination): the store's log goes into its file.
    Database::shared().close();
    return status;
}

} // namespace brindlet
