/*
 * Checks the file and link helpers: names and image types read from a path, link identity,
 * existence on disk, scoped access wrappers, fixed system strings, UUID text and aspect fitting.
 * Only the existence test creates a file, in a temporary folder that goes away with its object.
 */
#include "foundation/UrlHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace plimsworth;

TEST(UrlHelpers, NamesTypesAndIdentity)
{
    struct Case {
        const char* path;
        const char* name;
        bool image;
    };
    // The test creates none of these paths, so the answers come from the text alone. Only the last
    // suffix is dropped, a leading dot belongs to the name, a closing slash is ignored and TIFF
    // counts in capitals.
    for (const Case& c : { Case { "/p/archive.tar.gz", "archive.tar", false }, Case { "/p/photo.png", "photo", true },
             Case { "/p/notes.txt", "notes", false }, Case { "/p/scan.TIFF", "scan", true },
             Case { "/p/.profile", ".profile", false }, Case { "/p/folder/", "folder", false },
             Case { "/p/noextension", "noextension", false } }) {
        SCOPED_TRACE(c.path);
        const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(c.path));
        EXPECT_EQ(nameWithoutExtension(url), QString::fromUtf8(c.name));
        EXPECT_EQ(isImage(url), c.image);
    }
    const QUrl plain(QStringLiteral("https://example.com/a"));
    const QUrl slashed(QStringLiteral("https://example.com/a/"));
    EXPECT_EQ(urlId(plain), QStringLiteral("https://example.com/a"));
    // The closing slash is kept, so the two links have different ids and digests.
    EXPECT_NE(urlId(plain), urlId(slashed));
    EXPECT_EQ(urlSha256(plain).size(), 64);
    EXPECT_EQ(urlSha256(plain), urlSha256(plain).toLower());
    EXPECT_NE(urlSha256(plain), urlSha256(slashed));
}

TEST(UrlHelpers, ExistenceAndScopedAccess)
{
    QTemporaryDir dir;
    const QString filePath = dir.filePath(QStringLiteral("file.txt"));
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const QUrl plainFile = QUrl::fromLocalFile(filePath);
    const QUrl missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(fileExists(folder));
    EXPECT_TRUE(isDirectory(folder));
    EXPECT_TRUE(fileExists(plainFile));
    EXPECT_FALSE(isDirectory(plainFile));
    EXPECT_FALSE(fileExists(missing));
    EXPECT_FALSE(isDirectory(missing));

    int runs = 0;
    withSecurityScopedAccess(plainFile, [&] { ++runs; });
    // The result 2 shows that each call ran its function once and that the wrapper passes the
    // return value on.
    EXPECT_EQ(withSecurityScopedAccess(plainFile, [&] { return ++runs; }), 2);
    beginTemporarySecurityScopedAccess(plainFile);
}

TEST(UrlHelpers, ConstantsAndUuids)
{
    EXPECT_EQ(PreferencePanes::microphone(), PreferencePanes::security() + "?Privacy_Microphone");
    EXPECT_EQ(PreferencePanes::accessibility(),
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    EXPECT_EQ(PasteboardType::concealed(), QStringLiteral("org.nspasteboard.ConcealedType"));

    const QString canonical = QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    const auto parsed = uuidFromRawValue(canonical.toLower());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(uuidRawValue(*parsed), canonical);
    // Braces and missing hyphens are refused too. The last entry has the right length but a hyphen
    // two places late.
    for (const char* bad : { "hello", "", "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}", "6ba7b8109dad11d180b400c04fd430c8",
             "6ba7b810-9dad-11d1-80b4-00c04fd430cg", "6ba7b810-9dad-11d1-80b400-c04fd430c8" }) {
        EXPECT_EQ(uuidFromRawValue(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
}

TEST(UrlHelpers, AspectFit)
{
    // The smaller ratio wins: 50/200 is 0.25 and 50/100 is 0.5, so both sides are scaled by 0.25.
    EXPECT_EQ(aspectFitSize(QSizeF(200, 100), QSizeF(50, 50)), QSizeF(50, 25));
    EXPECT_EQ(aspectFitSize(QSizeF(100, 200), QSizeF(50, 50)), QSizeF(25, 50));
}
