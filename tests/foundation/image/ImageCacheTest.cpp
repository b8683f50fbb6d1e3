/*
 * Runs the image cache against a local HTTP server and checks what it downloads, stores and
 * reports. A load fetches an address and stores the image under a key made from it; a later image
 * call reads it from memory or disk and never downloads. All operations return futures, and
 * downloads need the main thread's event loop, so tests wait through the helpers below instead of
 * blocking. The server's request counts tell a download from a cache hit. Cache instances share
 * one folder on disk, which the fixture empties before each test.
 */
#include "foundation/image/ImageCache.h"
#include "foundation/Scheduler.h"
#include "foundation/net/UrlSession.h"
#include "foundation/storage/Storage.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTemporaryDir>

using plimsworth::ImageCache;
using plimsworth::UrlSession;
using testsupport::HttpAnswer;
using testsupport::LoopbackHttpServer;

namespace {

// Encodes a one-colour image in memory, with no temporary file. Tests recognise an image by its
// colour, and pass a larger side where decoding time or memory use matters.
QByteArray png(QColor colour, int side = 4)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reports whether the future ended, without touching its result, so that a test can go on to
// examine a failure itself.
template <typename T> bool finished(const QFuture<T>& future)
{
    return testsupport::waitUntil([&] { return future.isFinished(); });
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one. A failure held by the future is rethrown by result().
template <typename T> T resultOf(const QFuture<T>& future)
{
    EXPECT_TRUE(finished(future));
    return future.result();
}

// Takes the future by value since waitForFinished() is not const. The copy shares its state with
// the caller's future.
void await(QFuture<void> future)
{
    EXPECT_TRUE(finished(future));
    future.waitForFinished(); // rethrows a failure
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A cache that could not open its folder has no storage. A fatal failure here keeps the
        // test body from running and using the null pointer.
        ASSERT_NE(cache.storage(), nullptr);
        // Files left by an earlier test would satisfy a load without a request and upset the
        // download counts.
        cache.storage()->removeAll();
        server.route("/red.png", HttpAnswer { 200, { { "Content-Type", "image/png" } }, png(Qt::red) });
        server.route("/blue.png", HttpAnswer { 200, { { "Content-Type", "image/png" } }, png(Qt::blue, 8) });
        server.route("/page", HttpAnswer { 200, { { "Content-Type", "text/html" } }, "<html>no image</html>" });
        // The body is a valid PNG, so only the status can be the reason to refuse it. "/page" is
        // the opposite case: a successful answer whose body is no image.
        server.route("/gone.png", HttpAnswer { 404, {}, png(Qt::green) });
    }

    QUrl url(const char* path) const { return server.url(QString::fromLatin1(path)); }

    // The order matters: the cache is built on the session, and members are destroyed in reverse,
    // so the cache goes before the session it uses.
    LoopbackHttpServer server;
    UrlSession session;
    ImageCache cache { session };
};

} // namespace

TEST_F(ImageCacheTest, EntriesLieInTheSharedFolderNamedByTheAddressDigest)
{
    // The exact name is pinned because files are found by it: with another digest or another
    // spelling of the address, images already on disk would no longer be found.
    EXPECT_EQ(ImageCache::key(QUrl("https://example.com/Icon.png")),
        "e342376ea212b5a2721c317106d0b7d8da454a3c073221f34a47022b4edc4c60");
    // Both sides are cleaned so that a trailing or doubled slash makes no difference.
    EXPECT_TRUE(QDir::cleanPath(cache.storage()->folderUrl())
                    .endsWith(QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + "/Plimsworth.ImageCache")));
}

TEST_F(ImageCacheTest, LoadDownloadsOnceAndImageReadsItBack)
{
    await(cache.load(url("/red.png")));
    await(cache.load(url("/red.png")));
    EXPECT_EQ(server.count("/red.png"), 1);
    EXPECT_TRUE(cache.storage()->exists(ImageCache::key(url("/red.png"))));

    const QImage image = resultOf(cache.image(url("/red.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));

    // Another instance on the same folder finds the file.
    ImageCache other(session);
    await(other.load(url("/red.png")));
    EXPECT_EQ(resultOf(other.image(url("/red.png"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(server.count("/red.png"), 1);
}

TEST_F(ImageCacheTest, OverlappingLoadsOfOneAddressDownloadOnce)
{
    // The event loop does not turn between the two calls, so the first download is still open when
    // the second load arrives and has to join it.
    const QFuture<void> first = cache.load(url("/red.png"));
    const QFuture<void> second = cache.load(url("/red.png"));
    await(first);
    await(second);
    EXPECT_EQ(server.count("/red.png"), 1);
}

// The worker used to wait for the download, which only the main thread answers: a main
// thread that waited for any cache operation meanwhile never woke up again.
TEST_F(ImageCacheTest, TheWorkerNeverWaitsForTheMainThread)
{
    // The clock must be replaced before the slow load starts, so that the download's time-out is
    // counted in virtual time.
    plimsworth::ScopedVirtualScheduler clock;
    server.route("/slow.png", HttpAnswer { .status = 200, .headers = {}, .body = {}, .hang = true });
    await(cache.load(url("/red.png")));
    const QFuture<void> slow = cache.load(url("/slow.png"));
    const QFuture<void> joined = cache.load(url("/slow.png"));
    // Two requests in all: one for the red image and one for the slow one. The joined load adds
    // none.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 2; }));

    // The main thread blocks here, without turning its event loop, while the download is open.
    QSemaphore answered;
    QImage image;
    // With Launch::Sync the continuation runs on the thread that completes the future, or at once
    // if it is already complete. It therefore needs no event loop and can release the semaphore
    // while the main thread is blocked.
    cache.image(url("/red.png")).then(QtFuture::Launch::Sync, [&](QFuture<QImage> read) {
        image = read.result();
        answered.release();
    });
    // The limit of 10 seconds turns a deadlock into a failed test instead of a hanging one.
    EXPECT_TRUE(answered.tryAcquire(1, 10000)) << "the lookup waited for the download";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    QSemaphore removed;
    // A continuation without a parameter is skipped when the future fails, so the release also
    // shows that removing an image never loaded is no error.
    cache.remove(url("/blue.png")).then(QtFuture::Launch::Sync, [&] { removed.release(); });
    EXPECT_TRUE(removed.tryAcquire(1, 10000));

    // The download ends (here by its time-out): both loads of the address end with it, once.
    EXPECT_FALSE(slow.isFinished());
    // Moves virtual time past the time-out, so the test does not really wait a minute.
    clock->advance(std::chrono::seconds(60));
    for (const QFuture<void>& load : { slow, joined }) {
        ASSERT_TRUE(finished(load));
        EXPECT_THROW(QFuture<void>(load).waitForFinished(), plimsworth::NetworkError);
    }
    EXPECT_EQ(server.count("/slow.png"), 1);
}

// A cache that goes while a download is open and work is still queued on its worker: that work
// (here a second load, queued behind the read of a large image) still finds the cache's state,
// and every operation ends, cancelled at worst.
TEST_F(ImageCacheTest, GoingWithWorkStillQueuedIsSafe)
{
    server.route("/slow.png", HttpAnswer { .status = 200, .headers = {}, .body = {}, .hang = true });
    // 2048 x 2048 pixels of 4 bytes are 16 MB to decode, enough to hold the worker while more work
    // is queued behind it.
    server.route("/large.png", HttpAnswer { 200, {}, png(Qt::green, 2048) });
    await(cache.load(url("/large.png")));
    // The outcome depends on thread timing, so the situation is repeated. The request count adds
    // up over the rounds: each new cache sends its own request for the slow image, so round 3
    // waits for a count of 3.
    for (int round = 1; round <= 5; ++round) {
        // A cache of its own reads the large image from disk, which keeps its worker busy.
        auto going = std::make_unique<ImageCache>(session);
        const QFuture<void> slow = going->load(url("/slow.png"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.count("/slow.png") == round; }));
        // This order sets up the case: the download is open first, then the read occupies the
        // worker, then the load waits behind it. Rounds 1, 3 and 5 queue the red image, 2 and 4
        // the blue one.
        const QFuture<QImage> read = going->image(url("/large.png"));
        const QFuture<void> queued = going->load(url(round % 2 ? "/red.png" : "/blue.png"));
        going.reset();
        // Only the end is checked, not the outcome: a cancelled future counts as finished too.
        for (const QFuture<void>& load : { slow, queued }) {
            EXPECT_TRUE(finished(load));
        }
        EXPECT_TRUE(finished(read));
    }
}

TEST_F(ImageCacheTest, AnImageOverTheLimitIsNotDownloadedAndMemoryIsBounded)
{
    QByteArray huge = png(Qt::red);
    // The body exceeds the limit by exactly the length of the PNG before the zeros. A decoder
    // stops at the PNG's end chunk, so size is the only reason to refuse it.
    huge.append(QByteArray(ImageCache::maximumImageSize, '\0')); // still a PNG, far too large
    server.route("/huge.png", HttpAnswer { 200, { { "Content-Type", "image/png" } }, huge });
    const QFuture<void> load = cache.load(url("/huge.png"));
    ASSERT_TRUE(finished(load));
    EXPECT_THROW(QFuture<void>(load).waitForFinished(), plimsworth::BodyTooLargeError);
    EXPECT_FALSE(cache.storage()->exists(ImageCache::key(url("/huge.png"))));

    // Decoded images are kept in memory up to the bound, the least recently used dropped first.
    EXPECT_EQ(cache.storage()->memoryLimit(), ImageCache::memoryLimit);
    const int side = 1024; // 4 MB of pixels each
    // 18 images of 1024 x 1024 x 4 bytes come to 72 MB. The total must stay above the memory limit
    // for anything to be dropped, so a raised limit needs more images here.
    for (int i = 0; i < 18; ++i) {
        const QByteArray path = "/big" + QByteArray::number(i) + ".png";
        // The hues run from 0 to 17 x 15 = 255, all different. Hue 0 is pure red, which the last
        // check of this test relies on.
        server.route(path, HttpAnswer { 200, {}, png(QColor::fromHsv(i * 15, 255, 255).toRgb(), side) });
        await(cache.load(url(path.constData())));
        EXPECT_LE(cache.storage()->memoryCost(), ImageCache::memoryLimit);
    }
    // A cache that emptied itself whenever it was full, or kept nothing, could also stay under the
    // bound; this rules out one that ends nearly empty.
    EXPECT_GT(cache.storage()->memoryCost(), ImageCache::memoryLimit / 2);
    // Images dropped from memory are read back from disk.
    EXPECT_EQ(resultOf(cache.image(url("/big0.png"))).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(ImageCacheTest, AnAddressNeverLoadedIsAMissingFile)
{
    // The server could answer this address, but image() only looks up what a load has stored.
    const auto future = cache.image(url("/red.png"));
    ASSERT_TRUE(finished(future));
    // Caught by hand because the error itself is examined: it must say that the file is missing,
    // not just that reading failed.
    try {
        future.result();
        ADD_FAILURE() << "no error";
    } catch (const durrowcache::FileSystemError& error) {
        EXPECT_TRUE(error.isNotFound());
    }
}

TEST_F(ImageCacheTest, AnswersThatAreNoImageOrNotSuccessfulStoreNothingAndRaiseNothing)
{
    for (const char* path : { "/page", "/gone.png" }) {
        // await() would rethrow a failure, so passing this line shows that the load ended quietly.
        // The missing file is reported only by the later image call.
        await(cache.load(url(path)));
        EXPECT_FALSE(cache.storage()->exists(ImageCache::key(url(path)))) << path;
        const auto future = cache.image(url(path));
        ASSERT_TRUE(finished(future));
        EXPECT_THROW(future.result(), durrowcache::FileSystemError) << path;
    }
}

TEST_F(ImageCacheTest, AddressesThatDifferInCaseAreTwoEntries)
{
    // Same path except for one capital letter, but another colour, so mixed-up entries would show
    // in the pixels.
    server.route("/Red.png", HttpAnswer { 200, {}, png(Qt::blue) });
    await(cache.load(url("/red.png")));
    await(cache.load(url("/Red.png")));
    EXPECT_NE(ImageCache::key(url("/red.png")), ImageCache::key(url("/Red.png")));
    EXPECT_EQ(resultOf(cache.image(url("/red.png"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(resultOf(cache.image(url("/Red.png"))).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ImageCacheTest, AfterRemoveALoadDownloadsAgain)
{
    await(cache.load(url("/red.png")));
    await(cache.remove(url("/red.png")));
    EXPECT_FALSE(cache.storage()->exists(ImageCache::key(url("/red.png"))));
    await(cache.remove(url("/red.png"))); // nothing there: no error
    await(cache.load(url("/red.png")));
    EXPECT_EQ(server.count("/red.png"), 2);
}

TEST_F(ImageCacheTest, AStoredFileThatNoLongerDecodesIsReplaced)
{
    await(cache.load(url("/red.png")));
    {
        QFile file(cache.storage()->fileUrl(ImageCache::key(url("/red.png"))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is not an image any more");
    }
    ImageCache restarted(session); // no memory of the image
    await(restarted.load(url("/red.png")));
    // A second request shows that load() checks that the stored file still decodes; its mere
    // existence is not enough.
    EXPECT_EQ(server.count("/red.png"), 2);
    EXPECT_EQ(resultOf(restarted.image(url("/red.png"))).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(ImageCacheTest, FileAddressesAreReadToo)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("blue.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(Qt::blue));
    // Closing flushes the bytes, so the load sees the complete image.
    file.close();
    const QUrl address = QUrl::fromLocalFile(file.fileName());
    await(cache.load(address));
    EXPECT_EQ(resultOf(cache.image(address)).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ImageCacheTest, ReadFailuresAndSaveFailuresAreRaised)
{
    // Listening on port 0 lets the system choose a free port. Once closed, nothing answers there
    // and the connection is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/x.png").arg(probe.serverPort()));
    probe.close();
    auto refused = cache.load(closed);
    ASSERT_TRUE(finished(refused));
    EXPECT_THROW(refused.waitForFinished(), plimsworth::NetworkError);

    // A plain file where the folder should be: the save fails.
    const QString folder = cache.storage()->folderUrl();
    QDir(folder).removeRecursively();
    // A plain file cannot carry the trailing slash a folder path may have, so the path is cleaned
    // first.
    QFile blocker(QDir::cleanPath(folder));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The download itself works, so the error comes from the storage step and has the storage's
    // type, not the network's.
    auto unsaved = cache.load(url("/blue.png"));
    ASSERT_TRUE(finished(unsaved));
    EXPECT_THROW(unsaved.waitForFinished(), durrowcache::StorageError);
    // Puts the folder back, since later tests use the same one.
    QFile::remove(QDir::cleanPath(folder));
    QDir().mkpath(folder);
}

TEST(ImageCacheWithoutStore, DoesNothingAndAnswersNone)
{
    LoopbackHttpServer server;
    server.route("/red.png", HttpAnswer { 200, {}, png(Qt::red) });
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    QTemporaryDir root;
    QFile plain(root.filePath("file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A folder cannot be created below a plain file, so the cache built next finds no place to
    // store anything.
    qputenv("XDG_DATA_HOME", plain.fileName().toUtf8() + "/below");
    UrlSession session;
    ImageCache cache(session);
    // Restored before the assertion, which may leave the test early and would otherwise pass the
    // broken setting on to later tests.
    qputenv("XDG_DATA_HOME", saved);
    ASSERT_EQ(cache.storage(), nullptr);

    await(cache.load(server.url("/red.png")));
    EXPECT_TRUE(resultOf(cache.image(server.url("/red.png"))).isNull());
    await(cache.remove(server.url("/red.png")));
    // Without a store the load ends successfully but does not even ask the server.
    EXPECT_EQ(server.count("/red.png"), 0);
}

TEST_F(ImageCacheTest, ASessionGoneDuringADownloadFailsEveryLoadWaitingForIt)
{
    server.route("/slow.png", HttpAnswer { .status = 200, .headers = {}, .body = {}, .hang = true });
    // Held by pointer so that the session can be destroyed while the cache using it lives on.
    auto going = std::make_unique<UrlSession>();
    ImageCache onGoing { *going };
    const QFuture<void> first = onGoing.load(url("/slow.png"));
    const QFuture<void> joined = onGoing.load(url("/slow.png"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.count("/slow.png") == 1; }));
    going.reset();
    for (const QFuture<void>& load : { first, joined }) {
        ASSERT_TRUE(finished(load));
        EXPECT_THROW(QFuture<void>(load).waitForFinished(), plimsworth::NetworkError);
    }
}
