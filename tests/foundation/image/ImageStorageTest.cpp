/*
 * Checks how images pass through the byte storage: saving encodes to TIFF and writes a file,
 * loading decodes it or takes the image from the memory layer. Each test works in the fixture's
 * folder and opens a second storage, or deletes the file, to control which of the two layers
 * answers.
 */
#include "foundation/image/ImageStorage.h"

#include "foundation/storage/StorageFixture.h"

#include <QColor>
#include <QFile>

#include <gtest/gtest.h>

using durrowcache::Storage;
using durrowcache::StorageError;

using ImageStorageTest = storagetest::StorageFolderTest;
using storagetest::thrown;

TEST_F(ImageStorageTest, ImagesRoundTripAsTiffAndBadImagesFail)
{
    Storage storage(options());
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 200));
    durrowcache::saveImage(storage, image, QStringLiteral("icon"));
    // A little-endian TIFF starts with "II" and the number 42, which is the character '*'.
    EXPECT_TRUE(read(storage.fileUrl(QStringLiteral("icon"))).startsWith("II*"))
        << read(storage.fileUrl(QStringLiteral("icon"))).left(4).toHex().toStdString();
    // A new storage has nothing in memory, so the image must be decoded from the file.
    Storage reopened(options());
    const QImage loaded = durrowcache::loadImage(reopened, QStringLiteral("icon"));
    EXPECT_EQ(loaded.size(), image.size());
    const QColor pixel = loaded.pixelColor(1, 1); // premultiplied on the way: allow rounding
    // With alpha 200, red 10 is kept as 10 x 200 / 255, about 8, and comes back as 8 x 255 / 200 =
    // 10.2. Alpha is not scaled and must match exactly.
    EXPECT_NEAR(pixel.red(), 10, 1);
    EXPECT_NEAR(pixel.green(), 20, 1);
    EXPECT_NEAR(pixel.blue(), 30, 1);
    EXPECT_EQ(pixel.alpha(), 200);

    // Older bytes under the key show that a failed encoding leaves both file and memory entry as
    // they were. They also serve as the undecodable file below.
    storage.save(QByteArray("old"), QStringLiteral("empty"));
    EXPECT_EQ(thrown<StorageError>([&] { durrowcache::saveImage(storage, QImage(), QStringLiteral("empty")); }).code(),
        StorageError::Code::encodeData);
    EXPECT_EQ(read(storage.fileUrl(QStringLiteral("empty"))), QByteArray("old"));
    EXPECT_EQ(storage.load(QStringLiteral("empty")), QByteArray("old"));

    EXPECT_EQ(thrown<StorageError>([&] { durrowcache::loadImage(storage, QStringLiteral("empty")); }).code(),
        StorageError::Code::decodeData);
}

TEST_F(ImageStorageTest, TheMemoryLayerCountsAnImageByItsPixelsAndServesItWithoutTheFile)
{
    Storage storage(options());
    // Three entries of 100 bytes fill the limit exactly. The image needs 256, which leaves 44, too
    // little for even one of them, so all three are dropped.
    storage.setMemoryLimit(300);
    for (const char* key : { "a", "b", "c" })
        storage.save(QByteArray(100, *key), QString::fromLatin1(key));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    durrowcache::saveImage(storage, image, QStringLiteral("image"));
    EXPECT_EQ(storage.memoryCost(), 8 * 8 * 4); // a, b and c made room for it

    // With the file gone, only the memory layer can supply the image.
    QFile::remove(storage.fileUrl(QStringLiteral("image")));
    EXPECT_EQ(durrowcache::loadImage(storage, QStringLiteral("image")), image);
    // Bytes of the same key are another kind of entry: they need the file.
    thrown<durrowcache::FileSystemError>([&] { storage.load(QStringLiteral("image")); });

    // Lowering the limit drops entries at once. The image of 256 bytes no longer fits, and without
    // its file it cannot be loaded again.
    storage.setMemoryLimit(100);
    EXPECT_LE(storage.memoryCost(), 100);
    thrown<durrowcache::FileSystemError>([&] { durrowcache::loadImage(storage, QStringLiteral("image")); });
}
