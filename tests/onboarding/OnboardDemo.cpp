// Shows the onboarding window (or the update dialog) for looking at it under Xvfb; not a test.
//   onboard_demo [--page N] [--dark] [--no-pages] [--update available|current|failed|none] [--grab FILE]
#include "app/UpdateDialog.h"
#include "foundation/Config.h"
#include "onboarding/LaunchConfiguration.h"
#include "onboarding/OnboardView.h"
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using namespace brindlet;

// Shows one window per run: the update dialog when --update has a value, otherwise the onboarding
// view. With --grab it saves a picture and quits by itself.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto scheme = args.contains(QStringLiteral("--dark")) ? plimsworth::Appearance::Scheme::dark
                                                                : plimsworth::Appearance::Scheme::light;
    plimsworth::Appearance::shared().setForced(scheme);
    app.setPalette(plimsworth::Appearance::palette(scheme));
    // The show hook is left empty, because the view is created directly below.
    LaunchConfiguration::fill({});
    // The pages are cleared after fill, which is what sets them; the intro page then stands alone.
    if (args.contains(QStringLiteral("--no-pages"))) {
        plimsworth::Config::onboard.pages.clear();
    }
    // Returns the argument after the named one, or an empty text when the name is absent or last.
    // Index 0 is the program path, so a match has to lie above it.
    const auto option = [&args](const char* name) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };

    QWidget* shown = nullptr;
    const QString update = option("--update");
    if (!update.isEmpty()) {
        // This starting value serves "none" and every other text not matched below.
        UpdateCheckResult result { UpdateCheckResult::Kind::notConfigured, QStringLiteral("1.0.0"), {}, {} };
        if (update == QLatin1String("available")) {
            result = { UpdateCheckResult::Kind::updateAvailable, QStringLiteral("1.0.0"), QStringLiteral("1.2.0"),
                QUrl(QStringLiteral("https://example.com/brindlet/releases/1.2.0")) };
        } else if (update == QLatin1String("current")) {
            result = { UpdateCheckResult::Kind::upToDate, QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), {} };
        } else if (update == QLatin1String("failed")) {
            // Only the kind changes, so the current version stays "1.0.0".
            result.kind = UpdateCheckResult::Kind::failed;
        }
        QMessageBox* box = UpdateDialog::make(result);
        box->show();
        shown = box;
    } else {
        auto* view = new OnboardView;
        // The view has no parent, so closing it is what frees it.
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setWindowTitle(plimsworth::Config::app.name);
        // Without --page the text is empty, toInt gives 0 and the intro is shown.
        view->setPageIndex(option("--page").toInt());
        view->resize(500, 700);
        view->show();
        shown = view;
    }
    const QString grab = option("--grab");
    if (!grab.isEmpty()) {
        // The delay gives the event loop time to show and paint the window. With shown as the
        // context object, the timer doesn't fire once that widget is destroyed.
        QTimer::singleShot(800, shown, [shown, grab] {
            shown->grab().save(grab);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
