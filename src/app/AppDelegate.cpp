/*
 * Drives start-up and shutdown by calling shared services in a set order. Start-up sends each step
 * through run(), which reports it by signal; the formatter warm-up is held back by
 * afterFirstScreen and reports itself when its worker result returns. On the way out, a quit is
 * first put to shouldTerminate, which may refuse it, while willTerminate saves once more and can
 * only report what is lost. connectLifecycle ties these to the process events, and the public
 * hooks are checked when used, so they may be set after construction.
 */
#include "app/AppDelegate.h"

#include "app/ActivationPolicy.h"
#include "app/MainManager.h"
#include "app/MenuBarService.h"
#include "app/UpdateService.h"
#include "editing/InsertPlaceholderView.h"
#include "foundation/FutureHelpers.h"
#include "foundation/Lifecycle.h"
#include "foundation/Scheduler.h"
#include "foundation/UserDefaults.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "onboarding/LaunchConfiguration.h"
#include "onboarding/OnboardManager.h"
#include "onboarding/ReviewManager.h"
#include "preferences/Store.h"
#include "quick-insert/GlobalShortcuts.h"
#include "quick-insert/ShortcutRecorder.h"
#include "settings/GeneralSettingsView.h"
#include "settings/ShortcutsSettingsView.h"
#include "store/Database.h"
#include "store/Mirror.h"
#include "tools/text/SQLFormatter.h"
#include "ui-kit/desktop/Alert.h"

#include <QMetaEnum>
#include <QPointer>
#include <QThreadPool>

#include <cstdio>

namespace brindlet {

QString AppDelegate::name(LaunchStep step)
{
    // valueToKey looks the name up in the table Q_ENUM generates; a value outside the enum yields
    // a null key and so an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<LaunchStep>().valueToKey(static_cast<int>(step)));
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , print([](const QString& line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line, because stdout into a pipe is block-buffered and a reader would
        // otherwise wait for the text.
        std::fflush(stdout);
    })
    , afterFirstScreen([](std::function<void()> work) { plimsworth::runOnMainQueue(std::move(work)); })
{
}

void AppDelegate::didFinishLaunching()
{
    // The order matters: updateMenuBar must precede applyDockRule, which asks whether the tray
    // item exists.
    for (const LaunchStep step : {
             LaunchStep::registerForRemoteNotifications,
             LaunchStep::setUpStore,
             LaunchStep::updateMenuBar,
             LaunchStep::fillLaunchConfiguration,
             LaunchStep::registerQuickInsertShortcut,
             LaunchStep::applyDockRule,
             LaunchStep::trackReviewAction,
         }) {
        run(step);
    }
    // The queued work can outlive the delegate, so it holds a guarded pointer and does nothing
    // once the delegate is gone.
    QPointer<AppDelegate> self(this);
    afterFirstScreen([self] {
        if (self != nullptr) {
            self->run(LaunchStep::warmUpSqlFormatter);
        }
    });
}

void AppDelegate::run(LaunchStep step)
{
    switch (step) {
    case LaunchStep::registerForRemoteNotifications:
        registerForRemoteNotifications();
        break;
    case LaunchStep::setUpStore:
        setUpStore();
        break;
    case LaunchStep::updateMenuBar:
        updateMenuBar();
        break;
    case LaunchStep::fillLaunchConfiguration:
        fillLaunchConfiguration();
        break;
    case LaunchStep::registerQuickInsertShortcut:
        registerQuickInsertShortcut();
        break;
    case LaunchStep::applyDockRule:
        applyDockRule();
        break;
    case LaunchStep::trackReviewAction:
        trackReviewAction();
        break;
    case LaunchStep::warmUpSqlFormatter:
        // Returning here skips the signal below, which would otherwise report the step before the
        // worker had finished and then a second time from the callback.
        warmUpSqlFormatter(); // reported once its line is printed
        return;
    }
    // Sent when the step's function returns. For setUpStore this means the load has been started,
    // not that the library is ready.
    emit launchStepRan(step);
}

void AppDelegate::registerForRemoteNotifications()
{
    // The store's mirror needs no push registration here: nothing to do.
}

void AppDelegate::setUpStore()
{
    Database& database = Database::shared();
    // The hooks go in before loadContainer starts the read below. This one reads the preference at
    // each call, so it follows later changes, while loadContainer gets the value as it stands now.
    database.enablesSync = [] { return Store::shared().preference().enablesSync; };
    database.showAlert
        = [](const QString& message) { plimsworth::Alert::show(message, plimsworth::AlertStyle::critical); };
    database.mirrorFolder = [] { return Mirror::folderSetting(plimsworth::UserDefaults::standard()); };
    // The database is shared and may call this after the delegate has gone, hence the guarded
    // pointer. The inner hook is looked up at call time; while it is empty the notice is dropped.
    database.showUnsavedWork = [self = QPointer<AppDelegate>(this)](const QStringList& lines, const QString& remedy) {
        if (self != nullptr && self->showUnsavedWork) {
            self->showUnsavedWork(lines, remedy);
        }
    };
    // The library is read off the main thread: the window comes up meanwhile, and its lists fill
    // when "didSetupContainer" announces the container.
    database.loadContainer(Store::shared().preference().enablesSync);
}

void AppDelegate::updateMenuBar()
{
    MenuBarService::shared().update(Store::shared().preference());
}

void AppDelegate::fillLaunchConfiguration()
{
    LaunchConfiguration::fill(&LaunchConfiguration::presentOnboarding);
    OnboardManager::shared().showIfNeeded();
}

void AppDelegate::registerQuickInsertShortcut()
{
    // The settings' Shortcuts tab and the snippet editor's placeholder sheet ("Expander" row)
    // record the same shortcut.
    const auto makeRecorder = [](QWidget* parent) -> QWidget* {
        return new ShortcutRecorder(GlobalShortcuts::quickInsert, nullptr, parent);
    };
    ShortcutsSettingsView::setRecorderFactory(makeRecorder);
    InsertPlaceholderView::setRecorderFactory(makeRecorder);
    GeneralSettingsView::setCheckForUpdates(&UpdateService::checkForUpdates);
    QPointer<AppDelegate> self(this);
    // The panel action is looked up at each key-up, so it can be set or replaced after
    // registration; without one the shortcut does nothing.
    GlobalShortcuts::shared().onKeyUp(GlobalShortcuts::quickInsert, [self] {
        if (self != nullptr && self->toggleQuickInsertPanel) {
            self->toggleQuickInsertPanel();
        }
    });
}

void AppDelegate::applyDockRule()
{
    MainManager::shared();
    // Without a tray item the policy stays as it is even when hideDock is on, since the app would
    // otherwise have neither a taskbar entry nor a tray item to reach it by.
    ActivationPolicy::shared().applyDockRule(MenuBarService::shared().hasStatusItem(), Store::shared().hideDock());
}

void AppDelegate::trackReviewAction()
{
    ReviewManager::shared().trackAction();
}

void AppDelegate::warmUpSqlFormatter()
{
    // Starting the script engine takes a while: it runs on a worker thread, out of the way of
    // the first screen and of input, and the line is printed on the main queue.
    plimsworth::runThenOnLaterTurn(
        QThreadPool::globalInstance(), this,
        [] { return SQLFormatter::shared().format(QStringLiteral("SELECT * FROM tbl")); },
        [this](const QString& formatted) {
            // An empty print drops the line only; the step is still reported, and always after the
            // line when there is one.
            if (print) {
                print(formatted);
            }
            emit launchStepRan(LaunchStep::warmUpSqlFormatter);
        });
}

bool AppDelegate::shouldTerminate()
{
    // The order counts: text still held by the editors has to reach the store before save(), and
    // unsavedWork() is read after it so that it names only what this save left behind.
    plimsworth::Lifecycle::shared().runBeforeSaving();
    Database& database = Database::shared();
    database.save();
    const QStringList unsaved = database.unsavedWork();
    if (unsaved.isEmpty()) {
        return true;
    }
    // With no hook set the condition is false, so control falls through and the quit is refused.
    if (confirmQuitWithUnsavedWork && confirmQuitWithUnsavedWork(unsaved, database.unsavedWorkRemedy())) {
        return true;
    }
    MainManager::shared().makeKeyAndOrderFront();
    return false;
}

void AppDelegate::willTerminate()
{
    // What the store takes is saved, even when one object is refused; what it refuses goes
    // with the process, and is named on the way out.
    Database& database = Database::shared();
    database.save();
    // Read after the save, so it lists only what was left over. Two lines "a" and "b" print as
    // "Quit without saving: a; b".
    if (!database.unsavedWork().isEmpty() && print) {
        print(QStringLiteral("Quit without saving: ") + database.unsavedWork().join(QStringLiteral("; ")));
    }
}

void AppDelegate::didResignActive()
{
    // The scheduled work captures nothing and fetches the database when it runs, so it does not
    // depend on the delegate still existing.
    Database::shared().saveDebouncer.schedule([] { Database::shared().save(); });
}

bool AppDelegate::shouldHandleReopen(bool /*hasVisibleWindows*/)
{
    MainManager::shared().makeKeyAndOrderFront();
    return true;
}

bool AppDelegate::shouldTerminateAfterLastWindowClosed()
{
    return !MenuBarService::shared().hasStatusItem();
}

void AppDelegate::connectLifecycle()
{
    plimsworth::Lifecycle& lifecycle = plimsworth::Lifecycle::shared();
    // Once the delegate is gone the answer is true, so its absence cannot block a quit. The
    // connections below need no such check: Qt drops them when the receiver is destroyed.
    lifecycle.setShouldTerminate(
        [self = QPointer<AppDelegate>(this)] { return self == nullptr || self->shouldTerminate(); });
    connect(&lifecycle, &plimsworth::Lifecycle::willTerminate, this, &AppDelegate::willTerminate);
    connect(&lifecycle, &plimsworth::Lifecycle::willResignActive, this, &AppDelegate::didResignActive);
    // The signal says nothing about visible windows; false is a filler, as shouldHandleReopen
    // ignores its argument, and the returned value is dropped.
    connect(&lifecycle, &plimsworth::Lifecycle::reopenRequested, this, [this] { shouldHandleReopen(false); });
}

} // namespace brindlet
