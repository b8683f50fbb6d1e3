#include "ui-kit/CachedAsyncImage.h"

#include "foundation/image/ImageCache.h"
#include "foundation/net/UrlSession.h"
#include "foundation/storage/Storage.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>

using plimsworth::CachedAsyncImage;
using plimsworth::ImageCache;
using testsupport::HttpAnswer;
using testsupport::LoopbackHttpServer;

namespace {

QByteArray png(QColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CachedAsyncImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(cache.storage(), nullptr);
        cache.storage()->removeAll();
        server.route("/red.png", HttpAnswer { 200, {}, png(Qt::red) });
        server.route("/blue.png", HttpAnswer { 200, {}, png(Qt::blue) });
        server.route("/page", HttpAnswer { 200, {}, "<html></html>" });
    }

    std::unique_ptr<CachedAsyncImage> view(std::optional<QUrl> url)
    {
        return std::make_unique<CachedAsyncImage>(
            std::move(url),
            [this](const QImage& image) {
                built.append(image.pixelColor(0, 0));
                auto* label = new QLabel;
                label->setObjectName(QStringLiteral("content"));
                label->setPixmap(QPixmap::fromImage(image));
                return label;
            },
            [] {
                auto* label = new QLabel(QStringLiteral("…"));
                label->setObjectName(QStringLiteral("placeholder"));
                return label;
            },
            cache);
    }

    static QString shown(const CachedAsyncImage& image)
    {
        return image.currentView() ? image.currentView()->objectName() : QString();
    }

    // Waits for the cache's worker to have run everything queued so far, twice over (a load
    // queues an image read after it).
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            const QFuture<void> marker = cache.remove(QUrl(QStringLiteral("about:settle")));
            ASSERT_TRUE(testsupport::waitUntil([&] { return marker.isFinished(); }));
            testsupport::drainMainQueue();
        }
    }

    QUrl url(const char* path) const { return server.url(QString::fromLatin1(path)); }

    LoopbackHttpServer server;
    plimsworth::UrlSession session;
    ImageCache cache { session };
    // The colour of every image a content view was built for.
    QList<QColor> built;
};

} // namespace

TEST_F(CachedAsyncImageTest, WithoutAnAddressThePlaceholderShowsAndTheCacheIsUntouched)
{
    auto image = view(std::nullopt);
    image->show();
    settle();
    EXPECT_EQ(shown(*image), "placeholder");
    EXPECT_TRUE(image->uxImage().isNull());
    EXPECT_TRUE(cache.storage()->isEmpty());
}

TEST_F(CachedAsyncImageTest, ShowingLoadsTheImageThroughTheCache)
{
    auto image = view(url("/red.png"));
    EXPECT_EQ(shown(*image), "placeholder");
    image->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !image->uxImage().isNull(); }));
    EXPECT_EQ(shown(*image), "content");
    EXPECT_EQ(image->uxImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(cache.storage()->exists(ImageCache::key(url("/red.png"))));
}

TEST_F(CachedAsyncImageTest, TwoViewsOfOneAddressDownloadItOnce)
{
    auto first = view(url("/red.png"));
    auto second = view(url("/red.png"));
    first->show();
    second->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first->uxImage().isNull() && !second->uxImage().isNull(); }));
    EXPECT_EQ(server.count("/red.png"), 1);

    // Showing again reads the stored image without the network.
    first->hide();
    first->show();
    settle();
    EXPECT_EQ(shown(*first), "content");
    EXPECT_EQ(server.count("/red.png"), 1);
}

TEST_F(CachedAsyncImageTest, ContentThatIsNoImageKeepsThePlaceholder)
{
    auto image = view(url("/page"));
    image->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.count("/page") >= 1; }));
    // A load of the address joins the download under way and ends with it: then the view's
    // load has ended too.
    const QFuture<void> joined = cache.load(url("/page"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return joined.isFinished(); }));
    settle();
    EXPECT_EQ(shown(*image), "placeholder");
    EXPECT_TRUE(cache.storage()->isEmpty());
}

TEST_F(CachedAsyncImageTest, ANewAddressLoadsAndAnAbsentOneShowsThePlaceholder)
{
    auto image = view(url("/red.png"));
    image->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !image->uxImage().isNull(); }));

    image->setUrl(url("/blue.png"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return image->uxImage().pixelColor(0, 0) == QColor(Qt::blue); }));
    EXPECT_EQ(shown(*image), "content");

    image->setUrl(std::nullopt);
    EXPECT_EQ(shown(*image), "placeholder");
    EXPECT_TRUE(image->uxImage().isNull());
}

TEST_F(CachedAsyncImageTest, ResultsForAnAddressNoLongerCurrentAreDropped)
{
    auto image = view(std::nullopt);
    image->show();
    // Superseded before its load ends: only the newest address may show.
    image->setUrl(url("/red.png"));
    image->setUrl(url("/blue.png"));
    // The two downloads run side by side; both have ended once both images are stored.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return cache.storage()->exists(ImageCache::key(url("/red.png")))
            && cache.storage()->exists(ImageCache::key(url("/blue.png")));
    }));
    settle();
    EXPECT_EQ(image->uxImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(built, QList<QColor> { QColor(Qt::blue) });

    // Cleared before its load ends: the placeholder stays.
    image->setUrl(std::nullopt);
    image->setUrl(url("/red.png"));
    image->setUrl(std::nullopt);
    settle();
    EXPECT_EQ(shown(*image), "placeholder");
    EXPECT_TRUE(image->uxImage().isNull());

    // Hidden before its load ends: nothing is set.
    image->setUrl(url("/red.png"));
    image->hide();
    settle();
    EXPECT_TRUE(image->uxImage().isNull());
}

TEST_F(CachedAsyncImageTest, AViewDestroyedWhileItsImageLoadsIsLeftAlone)
{
    auto image = view(url("/red.png"));
    image->show();
    image.reset();
    // The download ends and is stored; nothing reaches the view that is gone.
    ASSERT_TRUE(testsupport::waitUntil([&] { return cache.storage()->exists(ImageCache::key(url("/red.png"))); }));
    settle();
    EXPECT_TRUE(built.isEmpty());
}
