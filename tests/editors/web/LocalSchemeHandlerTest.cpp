// What our own page scheme answers: published documents as UTF-8 HTML, the folder's files with
// their types, and nothing outside the folder.
#include "editors/web/LocalSchemeHandler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

// ASSERT_TRUE leaves only this helper when the open fails: the failure is recorded, but the
// calling test goes on. QFile creates no folders, so the parent must already exist.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Publishing twice under one name must give two addresses, and the newer one answers with the
// newer text. Withdrawing goes by name, not by address, and the published address then resolves to
// nothing.
TEST(LocalSchemeHandler, PublishedDocumentsAreUtf8HtmlUnderAFreshAddressEachTime)
{
    LocalSchemeHandler handler("brindlet-test", QString());
    // Both characters lie outside ASCII, so the byte comparison below tells UTF-8 from a one-byte
    // encoding: the accented letter alone takes two bytes.
    const QString html = QStringLiteral("<p>caf\u00e9 \u265e</p>");
    const QUrl first = handler.publish(QStringLiteral("page"), html);
    const QUrl second = handler.publish(QStringLiteral("page"), html + QStringLiteral("!"));
    EXPECT_NE(first, second);

    const auto reply = handler.resolve(second);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->mimeType, QByteArray("text/html; charset=utf-8"));
    EXPECT_EQ(reply->data, (html + QStringLiteral("!")).toUtf8());

    handler.withdraw(QStringLiteral("page"));
    EXPECT_FALSE(handler.resolve(second).has_value());
}

TEST(LocalSchemeHandler, ServesOnlyFilesInsideItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("root/vs")));
    write(dir.filePath(QStringLiteral("root/vs/loader.js")), "var x;");
    // Placed beside the served folder, so the climbing addresses below point at a file that exists
    // and cannot be refused merely because it is missing.
    write(dir.filePath(QStringLiteral("secret.txt")), "secret");
    LocalSchemeHandler handler("brindlet-test", dir.filePath(QStringLiteral("root")));

    const auto script = handler.resolve(QUrl(QStringLiteral("brindlet-test://resources/vs/loader.js")));
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->mimeType, QByteArray("text/javascript"));
    EXPECT_EQ(script->data, QByteArray("var x;"));

    // Three ways of climbing out (directly, from a subfolder, with percent-encoded dots), then a
    // wrong host, a wrong scheme and a file that is not there.
    for (const char* refused :
        { "brindlet-test://resources/../secret.txt", "brindlet-test://resources/vs/../../secret.txt",
            "brindlet-test://resources/vs/%2e%2e/%2e%2e/secret.txt", "brindlet-test://elsewhere/vs/loader.js",
            "other://resources/vs/loader.js", "brindlet-test://resources/vs/missing.js" }) {
        EXPECT_FALSE(handler.resolve(QUrl(QString::fromLatin1(refused))).has_value()) << refused;
    }
}
