// Shows the UI kit demo and can save a picture of it:
//   ui_kit_demo --dark|--light [--page N] [--menu] [--sheet] [--screen] --out shot.png
// Pages: 0 basics, 1 library views, 2 catalogue list, 3 desktop helpers. --menu pops up the
// navigation bar's menu and --sheet opens the sheet (page 1); --screen saves the whole screen,
// pop-ups included, instead of the window.
#include "DemoScreen.h"
#include "SurfaceScreens.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/MacNavigationBar.h"
#include "ui-kit/desktop/MenuHandler.h"

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool dark = arguments.contains(QStringLiteral("--dark"));
    plimsworth::Appearance::shared().setForced(
        dark ? plimsworth::Appearance::Scheme::dark : plimsworth::Appearance::Scheme::light);
    QApplication::setPalette(plimsworth::Appearance::palette(plimsworth::Appearance::shared().scheme()));
    const qsizetype out = arguments.indexOf(QStringLiteral("--out"));
    const qsizetype page = arguments.indexOf(QStringLiteral("--page"));

    QTabWidget tabs;
    tabs.setWindowTitle(QStringLiteral("UI kit demo"));
    auto* basics = new DemoScreen;
    auto* views = new ViewsScreen;
    tabs.addTab(basics, QStringLiteral("&Basics"));
    tabs.addTab(views, QStringLiteral("&Views"));
    tabs.addTab(new CatalogueScreen, QStringLiteral("&More Apps"));
    tabs.addTab(new SystemScreen, QStringLiteral("&Desktop"));
    if (page >= 0 && page + 1 < arguments.size()) {
        tabs.setCurrentIndex(arguments[page + 1].toInt());
    }
    tabs.resize(820, 900);
    tabs.show();
    basics->showToasts();
    if (arguments.contains(QStringLiteral("--sheet"))) {
        QTimer::singleShot(200, views, [views] { views->openSheet(); });
    }
    if (arguments.contains(QStringLiteral("--menu"))) {
        QTimer::singleShot(200, views, [views] {
            QWidget* more = views->bar()->trailing();
            views->menu().popUp(more, views->bar());
        });
    }
    if (out < 0 || out + 1 >= arguments.size()) {
        return application.exec();
    }
    const QString path = arguments[out + 1];
    const bool wholeScreen = arguments.contains(QStringLiteral("--screen"));
    QTimer::singleShot(1000, &tabs, [&tabs, path, wholeScreen] {
        const QPixmap shot = wholeScreen ? tabs.screen()->grabWindow(0) : tabs.grab();
        shot.save(path);
        QApplication::quit();
    });
    return application.exec();
}
