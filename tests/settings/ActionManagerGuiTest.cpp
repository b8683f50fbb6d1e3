#include "settings/ActionManager.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>

using namespace brindlet;

namespace {

class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(ActionManager, OpensTheAddressWithTheDesktopsHandler)
{
    Opener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    ActionManager::shared().open(QUrl(QStringLiteral("https://example.com/docs?q=1")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.com/docs?q=1")));
    EXPECT_EQ(&ActionManager::shared(), &ActionManager::shared());
}

} // namespace

#include "ActionManagerGuiTest.moc"
