// The app-icon set writer: the entries per idiom, the exact "Contents.json", the PNG sizes and
// what happens in a folder that is not empty or cannot be made.
#include "tools/generators/AssetCatalogGenerator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

using Options = AssetCatalogGenerator::Options;

// Not square, and one flat opaque colour: the icons must come out square all the same, and their
// middle pixel has this colour however the picture is fitted.
QImage picture()
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

// Reads the entries back out of the written JSON. Text that does not parse gives an empty array,
// which the entry counts would catch wherever entries are expected.
QJsonArray images(const Options& options)
{
    return QJsonDocument::fromJson(AssetCatalogGenerator::contentsJson(options)).object().value("images").toArray();
}

// A file that cannot be opened reads as empty. The callers compare with texts that are not empty,
// so a missing file still fails the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary folder, removed with the fixture, and a generator whose failure
// presenter only counts, so that a test can tell one alert from none or several.
class Generator : public ::testing::Test {
protected:
    Generator()
    {
        generator.setFailurePresenter([this] { ++alerts; });
    }
    // Only builds the path. The folder itself is not made here, so generate() has to make it
    // unless the test has done so.
    QString folder(const QString& name = QStringLiteral("AppIcon.appiconset")) const { return m_root.filePath(name); }

    QTemporaryDir m_root;
    AssetCatalogGenerator generator;
    int alerts = 0;
};

TEST(AssetCatalogContentsTest, EntriesPerIdiomCombinationAscendBySize)
{
    // The options stand in the order iPhone, iPad, Mac. The marketing entry is shared: iPhone has
    // 11 entries of its own and iPad 13, which gives 12 and 14 with marketing but 25 together, not
    // 26. The 10 Mac entries bring that to 35.
    const struct {
        Options options;
        int entries;
        const char* first;
        const char* last;
    } cases[] = {
        { { false, false, false }, 0, nullptr, nullptr },
        { { true, false, false }, 12, "notification-icon@2x.png", "ios-marketing.png" },
        { { false, true, false }, 14, "notification-icon~ipad.png", "ios-marketing.png" },
        { { true, true, false }, 25, nullptr, "ios-marketing.png" },
        { { false, false, true }, 10, "icon_16x16.png", "icon_512x512@2x.png" },
        { { true, true, true }, 35, "icon_16x16.png", "ios-marketing.png" },
    };
    for (const auto& c : cases) {
        const QJsonArray entries = images(c.options);
        ASSERT_EQ(entries.size(), c.entries);
        double previous = 0;
        int marketing = 0;
        for (const QJsonValue& entry : entries) {
            // The number before the "x" is the size in points: "83.5x83.5" gives 83.5, which is
            // why this is a double.
            const double size = entry["size"].toString().section(QLatin1Char('x'), 0, 0).toDouble();
            // Equal sizes are allowed, since one size comes in several scales.
            EXPECT_GE(size, previous) << qPrintable(entry["filename"].toString());
            previous = size;
            marketing += entry["idiom"].toString() == QStringLiteral("ios-marketing");
            // QJsonObject gives its keys sorted, so this list must be sorted as well. It also
            // rules out any extra key.
            EXPECT_EQ(entry.toObject().keys(), (QStringList { "filename", "idiom", "scale", "size" }));
        }
        // The condition groups as (iPhone or iPad) ? 1 : 0, so both together still expect a single
        // marketing entry and Mac alone expects none.
        EXPECT_EQ(marketing, c.options.generatesAppIconiPhone || c.options.generatesAppIconiPad ? 1 : 0);
        // A null name leaves that end unchecked. Without entries there is no first or last to ask
        // for, and for iPhone with iPad the first entry is left open.
        if (c.first != nullptr) {
            EXPECT_EQ(entries.first()["filename"].toString(), QString::fromLatin1(c.first));
        }
        if (c.last != nullptr) {
            EXPECT_EQ(entries.last()["filename"].toString(), QString::fromLatin1(c.last));
        }
    }
    // iPad: the two notification entries first, the one 83.5 point entry just before marketing.
    const QJsonArray iPad = images({ false, true, false });
    EXPECT_EQ(iPad.at(1)["filename"].toString(), QStringLiteral("notification-icon~ipad@2x.png"));
    // Of the 14 iPad entries, index 13 is marketing, so index 12 is the one just before it.
    EXPECT_EQ(iPad.at(12)["filename"].toString(), QStringLiteral("icon-83.5@2x.png"));
    EXPECT_EQ(iPad.at(12)["size"].toString(), QStringLiteral("83.5x83.5"));
    EXPECT_EQ(iPad.at(12)["scale"].toString(), QStringLiteral("2x"));
    EXPECT_EQ(images({ false, false, true }).first()["idiom"].toString(), QStringLiteral("mac"));
}

TEST(AssetCatalogContentsTest, DefaultContentsJsonIsExact)
{
    // Compared byte by byte: two spaces per level, a space on both sides of each colon, sorted
    // keys and no line break after the last brace. The raw string must therefore close right
    // behind that brace.
    const char* const expected = R"({
  "images" : [
    {
      "filename" : "notification-icon@2x.png",
      "idiom" : "iphone",
      "scale" : "2x",
      "size" : "20x20"
    },
    {
      "filename" : "notification-icon@3x.png",
      "idiom" : "iphone",
      "scale" : "3x",
      "size" : "20x20"
    },
    {
      "filename" : "icon-small.png",
      "idiom" : "iphone",
      "scale" : "1x",
      "size" : "29x29"
    },
    {
      "filename" : "icon-small@2x.png",
      "idiom" : "iphone",
      "scale" : "2x",
      "size" : "29x29"
    },
    {
      "filename" : "icon-small@3x.png",
      "idiom" : "iphone",
      "scale" : "3x",
      "size" : "29x29"
    },
    {
      "filename" : "icon-40@2x.png",
      "idiom" : "iphone",
      "scale" : "2x",
      "size" : "40x40"
    },
    {
      "filename" : "icon-40@3x.png",
      "idiom" : "iphone",
      "scale" : "3x",
      "size" : "40x40"
    },
    {
      "filename" : "icon.png",
      "idiom" : "iphone",
      "scale" : "1x",
      "size" : "57x57"
    },
    {
      "filename" : "icon@2x.png",
      "idiom" : "iphone",
      "scale" : "2x",
      "size" : "57x57"
    },
    {
      "filename" : "icon-60@2x.png",
      "idiom" : "iphone",
      "scale" : "2x",
      "size" : "60x60"
    },
    {
      "filename" : "icon-60@3x.png",
      "idiom" : "iphone",
      "scale" : "3x",
      "size" : "60x60"
    },
    {
      "filename" : "ios-marketing.png",
      "idiom" : "ios-marketing",
      "scale" : "1x",
      "size" : "1024x1024"
    }
  ],
  "info" : {
    "author" : "Brindlet",
    "version" : 1
  }
})";
    EXPECT_EQ(AssetCatalogGenerator::contentsJson({ true, false, false }), QByteArray(expected));
    // With nothing switched on the array stays on one line as "[]", and the info block is still
    // written.
    EXPECT_EQ(AssetCatalogGenerator::contentsJson({}),
        QByteArray(
            "{\n  \"images\" : [],\n  \"info\" : {\n    \"author\" : \"Brindlet\",\n    \"version\" : 1\n  }\n}"));
}

TEST_F(Generator, WritesEveryEntryAtItsPixelSize)
{
    const Options all { true, true, true };
    ASSERT_TRUE(generator.generate(picture(), all, folder()));
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(readFile(QDir(folder()).filePath("Contents.json")), AssetCatalogGenerator::contentsJson(all));
    // Pixels are points times scale: 20 points at 3x give 60, 83.5 at 2x give 167 and 512 at 2x
    // give 1024.
    const struct {
        const char* file;
        int pixels;
    } sizes[] = {
        { "notification-icon@3x.png", 60 },
        { "notification-icon~ipad.png", 20 },
        { "icon-small.png", 29 },
        { "icon-small@2x.png", 58 },
        { "icon-40@2x.png", 80 },
        { "icon-83.5@2x.png", 167 },
        { "ios-marketing.png", 1024 },
        { "icon_16x16.png", 16 },
        { "icon_512x512@2x.png", 1024 },
    };
    for (const auto& s : sizes) {
        const QImage written(QDir(folder()).filePath(QString::fromLatin1(s.file)));
        EXPECT_EQ(written.size(), QSize(s.pixels, s.pixels)) << s.file;
        // The flat picture makes an exact comparison possible, as scaling has no neighbouring
        // colours to mix in at the middle.
        EXPECT_EQ(written.pixelColor(written.width() / 2, written.height() / 2), QColor(30, 120, 200)) << s.file;
    }
    // Every entry has its file and there is nothing else.
    QStringList expected { QStringLiteral("Contents.json") };
    for (const QJsonValue& entry : images(all)) {
        // Entries may share a file name, while the folder holds each name once, so repeated names
        // are left out.
        if (!expected.contains(entry["filename"].toString())) {
            expected << entry["filename"].toString();
        }
    }
    // Both lists are in name order, so the order in which the files were written plays no part.
    expected.sort();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), expected);
}

TEST_F(Generator, AnExistingFolderKeepsForeignFilesAndGetsItsOwnReplaced)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QDir dir(folder());
    QFile foreign(dir.filePath("README.txt"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("keep me");
    // Closed before generate() runs, so that the bytes are on disk and no open handle stands in
    // the way of a replacement. The same goes for the two files below.
    foreign.close();
    // "icon.png" is the 57 point iPhone entry at 1x, so this one belongs to the set and has to be
    // replaced, unlike the README.
    QFile stale(dir.filePath("icon.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    QFile oldContents(dir.filePath("Contents.json"));
    ASSERT_TRUE(oldContents.open(QIODevice::WriteOnly));
    oldContents.write("{}");
    oldContents.close();

    ASSERT_TRUE(generator.generate(picture(), { true, false, false }, folder()));
    EXPECT_EQ(readFile(dir.filePath("README.txt")), QByteArray("keep me"));
    // The old bytes are no picture and would load as a null image, so a size of 57 by 57 proves
    // that the file was rewritten.
    EXPECT_EQ(QImage(dir.filePath("icon.png")).size(), QSize(57, 57));
    EXPECT_EQ(readFile(dir.filePath("Contents.json")), AssetCatalogGenerator::contentsJson({ true, false, false }));

    // Nothing switched on: only "Contents.json" with no images, the PNGs already there stay.
    ASSERT_TRUE(generator.generate(picture(), {}, folder()));
    EXPECT_EQ(readFile(dir.filePath("Contents.json")), AssetCatalogGenerator::contentsJson({}));
    EXPECT_TRUE(QFile::exists(dir.filePath("icon.png")));
    EXPECT_EQ(alerts, 0);
}

TEST_F(Generator, FailuresAlertOnceAndNeverLeaveContentsNamingMissingFiles)
{
    // A file where the folder should be, and a folder below that file.
    QFile file(folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    // Neither path can become a folder: the first is taken by a file, and the second would need
    // that file as its parent.
    for (const QString& path : { folder(), folder() + QStringLiteral("/inner.appiconset") }) {
        // Counted anew for each path, so that each failure has to alert exactly once.
        alerts = 0;
        EXPECT_FALSE(generator.generate(picture(), { true, false, false }, path));
        EXPECT_EQ(alerts, 1);
    }
    EXPECT_EQ(readFile(folder()), QByteArray("not a folder"));
    // The blocking file is still the only entry, so a failed run leaves nothing beside it either.
    EXPECT_EQ(
        QDir(m_root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "AppIcon.appiconset" });

    // A picture that cannot be encoded: the first PNG fails, nothing is written.
    alerts = 0;
    const QString other = folder(QStringLiteral("Other.appiconset"));
    // A null image has no pixels to write, so the run fails at its first PNG, before
    // "Contents.json" could name files that are not there.
    EXPECT_FALSE(generator.generate(QImage(), { true, false, false }, other));
    EXPECT_EQ(alerts, 1);
    // Holds whether or not the folder itself was made, as a folder that does not exist lists no
    // files.
    EXPECT_TRUE(QDir(other).entryList(QDir::Files).isEmpty());
}

} // namespace
