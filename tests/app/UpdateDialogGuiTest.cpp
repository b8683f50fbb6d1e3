#include "app/UpdateDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>

using brindlet::UpdateCheckResult;
using brindlet::UpdateDialog;
using Kind = UpdateCheckResult::Kind;

namespace {

// QDesktopServices calls its handler by slot name through the meta-object, hence Q_OBJECT and a
// slot whose name matches the string given to setUrlHandler.
class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Removes the mnemonic ampersands and sorts, because the order of a message box's buttons depends
// on the platform's layout. Expected lists must therefore be in alphabetical order.
QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) {
        texts.append(button->text().remove(QLatin1Char('&')));
    }
    texts.sort();
    return texts;
}

TEST(UpdateDialog, SaysWhatTheCheckFoundAndOffersTheReleasePageOnlyWhenThereIsOne)
{
    struct Case {
        const char* name;
        UpdateCheckResult result;
        QString text;
        QString informative;
        QStringList buttons;
    };
    // The first two cases differ only in the page: with an empty QUrl the same new version gets a
    // single OK.
    const Case cases[] = {
        { "newer", { Kind::updateAvailable, "1.0.0", "1.2.0", QUrl("https://example.com/releases/1.2.0") },
            "A new version of Brindlet is available", "Brindlet 1.2.0 is out. You have version 1.0.0.",
            { "Not Now", "Open Release Page" } },
        { "newer without a page", { Kind::updateAvailable, "1.0.0", "1.2.0", QUrl() },
            "A new version of Brindlet is available", "Brindlet 1.2.0 is out. You have version 1.0.0.", { "OK" } },
        { "up to date", { Kind::upToDate, "1.0.0", "1.0.0", QUrl() }, "Brindlet is up to date",
            "Version 1.0.0 is the newest version available.", { "OK" } },
        { "failed", { Kind::failed, "1.0.0", "", QUrl() }, "Could not check for updates",
            "The list of releases could not be read. Try again later.", { "OK" } },
        { "no feed", { Kind::notConfigured, "1.0.0", "", QUrl() }, "Updates are not available",
            "This build of Brindlet has no update feed.", { "OK" } },
    };
    for (const Case& c : cases) {
        QPointer<QMessageBox> box = UpdateDialog::make(c.result);
        EXPECT_EQ(box->text(), c.text) << c.name;
        EXPECT_EQ(box->informativeText(), c.informative) << c.name;
        EXPECT_EQ(buttonTexts(box), c.buttons) << c.name;
        EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose)) << c.name;
        // The box was never shown, so no close event will delete it.
        delete box;
    }
}

TEST(UpdateDialog, TheReleasePageButtonOpensThePageInTheBrowser)
{
    Opener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    const QUrl page(QStringLiteral("https://example.com/releases/2.0"));
    QPointer<QMessageBox> box = UpdateDialog::make({ Kind::updateAvailable, "1.0", "2.0", page });
    box->show();
    QAbstractButton* open = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == QLatin1String(UpdateDialog::openReleasePageTitle)) {
            open = button;
        }
    }
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), open);
    open->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], page);
    // Deletion on close is deferred to an event loop, and none runs here, so the pending delete is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()) << "the dialog closes and is deleted";
}

} // namespace

#include "UpdateDialogGuiTest.moc"
