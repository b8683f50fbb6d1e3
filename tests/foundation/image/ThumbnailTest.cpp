/*
 * Writes small image files into a temporary folder and checks what makeThumbnail gives back for
 * them. The size asked for is multiplied by a scale, and the picture is fitted inside it with its
 * proportions kept. Input that cannot be read as an image gives an empty optional.
 */
#include "foundation/image/Thumbnail.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

using namespace plimsworth;

TEST(Thumbnail, ScaledToTheLargerSideUprightAndNoneForWhatIsNoImage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    QImage wide(800, 400, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(path));

    const auto thumbnail = makeThumbnail(QUrl::fromLocalFile(path), QSizeF(100, 50), false, 2.0);
    ASSERT_TRUE(thumbnail);
    // 100 by 50 at scale 2 allows 200 by 100 pixels, a quarter of each side of the 800 by 400
    // source.
    EXPECT_EQ(thumbnail->size(), QSize(200, 100));
    EXPECT_EQ(thumbnail->deviceIndependentSize(), QSizeF(200, 100));

    // Never enlarged; no screen in a headless run means scale 1.
    EXPECT_EQ(makeThumbnail(QUrl::fromLocalFile(path), QSizeF(2000, 2000), true)->size(), QSize(800, 400));
    EXPECT_EQ(makeThumbnail(QUrl::fromLocalFile(path), QSizeF(100, 100), true)->size(), QSize(100, 50));

    // The file's orientation is applied: a tall JPEG stored sideways comes out tall.
    const QString rotated = dir.filePath(QStringLiteral("rotated.jpg"));
    QImageWriter writer(rotated);
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(wide));
    const auto upright = makeThumbnail(QUrl::fromLocalFile(rotated), QSizeF(100, 100), false, 2.0);
    // Upright, the picture is 400 by 800, so its height takes the 200 pixels allowed and its width
    // becomes 100.
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->size(), QSize(100, 200));

    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    // The .png name does not help: the content is plain text.
    EXPECT_EQ(makeThumbnail(QUrl::fromLocalFile(text), QSizeF(10, 10), false), std::nullopt);
    EXPECT_EQ(makeThumbnail(QUrl::fromLocalFile(dir.filePath("missing.png")), QSizeF(10, 10), false), std::nullopt);
}
