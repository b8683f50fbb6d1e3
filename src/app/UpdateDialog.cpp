/*
 * Maps the result of an update check to a message box, with one wording and set of buttons per
 * kind of result. make() only builds the box, so it can be examined without being shown; present()
 * builds one without a parent and brings it to the front without blocking.
 */
#include "app/UpdateDialog.h"

#include "settings/ActionManager.h"
#include "settings/BuildSettings.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace brindlet {

QMessageBox* UpdateDialog::make(const UpdateCheckResult& result, QWidget* parent)
{
    const QString product = BuildSettings::productName();
    auto* box = new QMessageBox(parent);
    // The box deletes itself on closing, so it must live on the heap and the caller must not use
    // the pointer after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Software Update"));
    // Version texts come from the feed; as plain text, markup in them is displayed literally.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Information);

    using Kind = UpdateCheckResult::Kind;
    switch (result.kind) {
    case Kind::updateAvailable: {
        box->setText(QStringLiteral("A new version of %1 is available").arg(product));
        // One arg() call with all three values replaces them in a single pass, so a "%3" inside a
        // version is not substituted again.
        box->setInformativeText(QStringLiteral("%1 %2 is out. You have version %3.")
                .arg(product, result.latestVersion, result.currentVersion));
        // The page is empty when UpdateCheckResult::evaluate() did not accept the item's link; the
        // user then still learns of the version but gets only an OK button.
        if (result.releasePage.isValid() && !result.releasePage.isEmpty()) {
            QPushButton* open = box->addButton(QString::fromLatin1(openReleasePageTitle), QMessageBox::AcceptRole);
            // The click comes after this function has returned, when `result` may be gone, so the
            // lambda holds its own copy of the address.
            const QUrl page = result.releasePage;
            QObject::connect(open, &QPushButton::clicked, box, [page] { ActionManager::shared().open(page); });
            box->setDefaultButton(open);
            box->addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
        } else {
            box->addButton(QMessageBox::Ok);
        }
        break;
    }
    case Kind::upToDate:
        box->setText(QStringLiteral("%1 is up to date").arg(product));
        box->setInformativeText(
            QStringLiteral("Version %1 is the newest version available.").arg(result.currentVersion));
        box->addButton(QMessageBox::Ok);
        break;
    case Kind::failed:
        // A failed check replaces the Information icon set above; the other kinds keep it.
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("Could not check for updates"));
        box->setInformativeText(QStringLiteral("The list of releases could not be read. Try again later."));
        box->addButton(QMessageBox::Ok);
        break;
    case Kind::notConfigured:
        box->setText(QStringLiteral("Updates are not available"));
        box->setInformativeText(QStringLiteral("This build of %1 has no update feed.").arg(product));
        box->addButton(QMessageBox::Ok);
        break;
    }
    return box;
}

void UpdateDialog::present(const UpdateCheckResult& result)
{
    QMessageBox* box = make(result);
    // show() returns at once, so the caller carries on while the box is open.
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace brindlet
