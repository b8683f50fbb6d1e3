/*
 * Checks how dropped or pasted items become texts, file URLs, images and custom objects. A
 * provider holds items registered under type identifiers, and a DropInfo gathers from its
 * providers whatever can be read as the requested kind. Unusable items are left out without an
 * error, so most tests mix good and bad ones and compare what remains.
 */
#include "foundation/image/ItemProvider.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace plimsworth;

namespace {

// Builds a provider with a single representation; tests that need a second one register it
// afterwards.
ItemProvider provider(const char* type, ItemProvider::Item item)
{
    ItemProvider result;
    result.registerItem(QString::fromLatin1(type), std::move(item));
    return result;
}

// Returns the image as file bytes in the given format. TIFF is written by a Qt image plugin, and
// without it the bytes would stay empty.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Width and height differ, so a size check would notice them swapped.
QImage swatch()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST(ItemProvider, TextDropSkipsInvalidUtf8AndKeepsOrder)
{
    // The byte 0xff never occurs in UTF-8, so the second text is dropped whole rather than
    // repaired, and the file URL is of another type. The first and the fourth provider remain, in
    // that order.
    const DropInfo drop({ provider(UniformType::plainText, QByteArray("first")),
        provider(UniformType::plainText, QByteArray("\xff\xfe bad")),
        provider(UniformType::fileURL, QByteArray("file:///tmp/x")),
        provider(UniformType::plainText, QByteArray("th\xc3\xadrd")) });
    EXPECT_EQ(drop.plainTexts().result(), (QList<QString> { "first", QString::fromUtf8("th\xc3\xadrd") }));

    const DropInfo none({ provider(UniformType::fileURL, QByteArray("file:///tmp/x")) });
    // With nothing to load, the future is already finished and holds an empty list, so a caller
    // need not wait for any provider.
    const auto texts = none.plainTexts();
    EXPECT_TRUE(texts.isFinished());
    EXPECT_TRUE(texts.result().isEmpty());
}

TEST(ItemProvider, FileUrlsSkipWhatIsNoUrl)
{
    const DropInfo drop({ provider(UniformType::fileURL, QByteArray("file:///tmp/a%20b.txt")),
        provider(UniformType::fileURL, QByteArray("http://[::1")),
        provider(UniformType::fileURL, QUrl(QStringLiteral("file:///not/bytes"))),
        provider(UniformType::fileURL, QByteArray("file:///tmp/c")) });
    const QList<QUrl> urls = drop.fileURLs().result();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), QStringLiteral("/tmp/a b.txt"));
    EXPECT_EQ(urls[1].toLocalFile(), QStringLiteral("/tmp/c"));
}

TEST(ItemProvider, ImagesFromFilesOrTiffData)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(swatch().save(picture));
    // The name promises a PNG but the content is text, so only reading the file can tell that it
    // is no image.
    const QString fake = dir.filePath(QStringLiteral("fake.png"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();

    // A URL to a non-image file gives nothing, even with TIFF data beside it.
    ItemProvider fakeWithTiff = provider(UniformType::image, QUrl::fromLocalFile(fake));
    fakeWithTiff.registerItem(QString::fromLatin1(UniformType::tiff), encoded(swatch(), "TIFF"));
    EXPECT_EQ(fakeWithTiff.loadImage().result(), std::nullopt);

    const auto fromTiff = provider(UniformType::tiff, encoded(swatch(), "TIFF")).loadImage().result();
    ASSERT_TRUE(fromTiff);
    EXPECT_EQ(fromTiff->size(), QSize(4, 3));

    // The picture file and the PNG bytes count, which makes 2. The fake file hides the TIFF
    // registered beside it, and the broken TIFF does not decode.
    const DropInfo drop({ provider(UniformType::image, QUrl::fromLocalFile(picture)), fakeWithTiff,
        provider(UniformType::tiff, QByteArray("broken")), provider(UniformType::png, encoded(swatch(), "PNG")) });
    EXPECT_EQ(drop.images().result().size(), 2);
}

TEST(ItemProvider, ProvidersFromMimeData)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(swatch().save(picture));

    QMimeData mime;
    // "notes.txt" is never created: a file URL is passed on without a look at the disk. The web
    // address is not a local file, so 2 of the 3 URLs are listed.
    mime.setUrls({ QUrl::fromLocalFile(dir.filePath("notes.txt")), QUrl::fromLocalFile(picture),
        QUrl(QStringLiteral("https://example.com/")) });
    mime.setData(QStringLiteral("text/plain"), QByteArray("hello"));
    mime.setImageData(swatch());

    const DropInfo drop(mime);
    EXPECT_EQ(drop.plainTexts().result(), QList<QString> { "hello" });
    const QList<QUrl> files = drop.fileURLs().result();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[1].toLocalFile(), picture);
    EXPECT_EQ(drop.images().result().size(), 2); // the picture file and the in-process image
}

namespace {

// Has the two static functions that loadedObject() is used with here: one lists the accepted
// types, the other builds the object from the bytes.
struct Note {
    QString text;
    static QStringList readableTypeIdentifiers()
    {
        return { QStringLiteral("org.example.note"), QString::fromLatin1(UniformType::plainText) };
    }
    static std::optional<Note> object(const QByteArray& data, const QString&)
    {
        return Note { QString::fromUtf8(data) };
    }
};

} // namespace

TEST(ItemProvider, LoadedObjectOfReadableType)
{
    // The provider lacks the first type that Note lists, so the second one, plain text, supplies
    // the bytes.
    const auto note = provider(UniformType::plainText, QByteArray("remember")).loadedObject<Note>().result();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, QStringLiteral("remember"));
    // TIFF is not among the types Note accepts, so the result is empty although the provider holds
    // data.
    EXPECT_FALSE(provider(UniformType::tiff, QByteArray("x")).loadedObject<Note>().result());
}
