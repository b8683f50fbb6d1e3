// The share menu: its fixed services and the text taken when one is chosen.
#include "library/SaveAsService.h"
#include "library/ShareButton.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace brindlet;
using namespace Qt::StringLiterals;

namespace {

// Records what would be opened instead of opening it.
struct OpenedUrls {
    QList<QUrl> urls;
    // Initialised before the constructor body replaces the opener, so it holds the previous one
    // for the destructor to put back.
    std::function<bool(const QUrl&)> saved = SharingService::openUrl;
    OpenedUrls()
    {
        // The lambda keeps a pointer to this object, so the object must stay where it is until the
        // destructor has run. Returning true reports the URL as opened.
        SharingService::openUrl = [this](const QUrl& url) {
            urls << url;
            return true;
        };
    }
    ~OpenedUrls()
    {
        SharingService::openUrl = saved;
        for (const QUrl& url : urls) {
            if (url.isLocalFile()) {
                // Choosing the text editor leaves a real file behind, which is removed here
                // because no editor ever took it.
                QFile::remove(url.toLocalFile());
            }
        }
    }
};

} // namespace

TEST(ShareButtonGui, MenuListsTheFixedServicesInOrder)
{
    ShareButton button([] { return QString(); });
    EXPECT_FALSE(button.icon().isNull());
    ASSERT_NE(button.menu(), nullptr);
    QStringList titles;
    for (QAction* action : button.menu()->actions()) {
        titles << action->text();
        EXPECT_FALSE(action->icon().isNull());
    }
    EXPECT_EQ(titles, (QStringList { u"Copy"_s, u"Save to File…"_s, u"Email"_s, u"Open in Text Editor"_s }));
    // Addresses are compared, so the button must hand out the very same list and not an equal
    // copy.
    EXPECT_EQ(&ShareButton::sharingServices(), &SharingService::all());
}

TEST(ShareButtonGui, TheTextIsTakenWhenAServiceIsChosen)
{
    OpenedUrls opened;
    QString text = u"at build time"_s;
    ShareButton button([&] { return text; });
    // Changed after the button and its menu exist, so a text stored at that time would be noticed.
    // The &, =, ? and line break have a meaning in URLs and must come through the mail link
    // unharmed.
    text = u"a & b = c?\nline two"_s;
    const auto actions = button.menu()->actions();

    actions[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    actions[2]->trigger();
    // Copy has run before this, so a count of 1 also shows that it opened nothing.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0].scheme(), u"mailto"_s);
    EXPECT_EQ(QUrlQuery(opened.urls[0]).queryItemValue(u"body"_s, QUrl::FullyDecoded), text);

    // "Save to File…" writes the text of the moment to the file chosen in the save panel.
    QTemporaryDir folder;
    QString suggested;
    // This service is shared by the whole process, so its chooser is put back afterwards; the
    // replacement refers to locals of this test.
    SaveAsService& saver = SaveAsService::shared();
    const auto savedChoosePath = saver.choosePath;
    saver.choosePath = [&](const QString& name) {
        suggested = name;
        return folder.filePath(u"shared.txt"_s);
    };
    text = u"saved text"_s;
    actions[1]->trigger();
    // The chooser runs on a later turn of the main queue, so this has to come before the original
    // is restored.
    testsupport::drainMainQueue();
    saver.choosePath = savedChoosePath;
    EXPECT_EQ(suggested, u"Untitled.txt"_s);
    QFile saved(folder.filePath(u"shared.txt"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), text);

    text = u"ünïcode text"_s;
    actions[3]->trigger();
    ASSERT_EQ(opened.urls.size(), 2);
    // The text goes to the editor as a file, not inside the URL.
    ASSERT_TRUE(opened.urls[1].isLocalFile());
    QFile file(opened.urls[1].toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
    // The file holds the user's text, so neither the group nor others may read it: masking those
    // two bits must leave none set.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}
