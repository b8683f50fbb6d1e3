#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/state/Store.h"
#include "foundation/AppPaths.h"
#include "foundation/Lifecycle.h"
#include "foundation/SingleInstanceGuard.h"
#include "quick-insert/QuickInsertPanel.h"
#include "quick-insert/QuickInsertService.h"
#include "snippets/store/Database.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstring>

namespace brindlet {

namespace {

// With BRINDLET_TRACE_LIFECYCLE set, lifecycle events are printed as plain lines (tests read them).
void trace(const char* line)
{
    if (qEnvironmentVariableIsSet("BRINDLET_TRACE_LIFECYCLE")) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
}

} // namespace

int runApplication(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Brindlet %s\n", BRINDLET_VERSION);
            return 0;
        }
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlet"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLET_VERSION));
    QGuiApplication::setDesktopFileName(plimsworth::AppPaths::bundleIdentifier());

    plimsworth::SingleInstanceGuard guard(plimsworth::AppPaths::bundleIdentifier());
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!guard.claim(arguments)) {
        return 0;
    }

    plimsworth::Lifecycle& lifecycle = plimsworth::Lifecycle::shared();
    lifecycle.install();
    // A later launch with --toggle-quick-insert toggles the quick-insert panel; any other reopens.
    QObject::connect(&guard, &plimsworth::SingleInstanceGuard::messageReceived, &lifecycle,
                     [&lifecycle](const QStringList& received) {
                         if (received.contains(QuickInsertPanel::toggleArgument)) {
                             QuickInsertPanel::toggle(QuickInsertService::shared());
                         } else {
                             lifecycle.requestReopen(received);
                         }
                     });
    if (!Database::shared().container()) { // the snippet store the quick-insert panel searches
        Database::shared().setContainer(Database::shared().makeContainer(Store::shared().preference().enablesSync));
    }
    QuickInsertPanel::installShortcut();
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [](QSessionManager&) { QCoreApplication::quit(); });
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
    QObject::connect(&lifecycle, &plimsworth::Lifecycle::willTerminate, [] { trace("willTerminate"); });

    MainWindow window;
    QObject::connect(&lifecycle, &plimsworth::Lifecycle::reopenRequested, &window, [&window] {
        trace("reopen");
        window.bringToFront();
    });
    window.show();
    if (arguments.contains(QuickInsertPanel::toggleArgument)) {
        QuickInsertPanel::toggle(QuickInsertService::shared());
    }
    trace("didFinishLaunching");

    return application.exec();
}

} // namespace brindlet
