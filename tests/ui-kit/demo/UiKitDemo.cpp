// Shows the UI kit demo screen and saves it as a picture:
//   ui_kit_demo --dark|--light --out shot.png
#include "DemoScreen.h"

#include "ui-kit/Appearance.h"

#include <QApplication>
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
    DemoScreen screen;
    screen.setWindowTitle(QStringLiteral("UI kit demo"));
    screen.show();
    screen.showToasts();
    if (out < 0 || out + 1 >= arguments.size()) {
        return application.exec();
    }
    const QString path = arguments[out + 1];
    QTimer::singleShot(1000, &screen, [&screen, path] {
        screen.grab().save(path);
        QApplication::quit();
    });
    return application.exec();
}
