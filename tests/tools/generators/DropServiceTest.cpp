/*
 * Drops files on the shared DropService and watches whether, when and on which thread a picture
 * comes back. The return value tells only that the drop held files: a drop without a picture is
 * still taken, and its callback simply stays silent. Reads run on the global thread pool and
 * deliveries go through the main queue, so each test lets both run dry before it judges.
 */
#include "tools/generators/DropService.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <memory>
#include <optional>

using brindlet::DropService;

namespace {

QImage swatch()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

// Lets every read under way end and every delivery it queued run.
void settle()
{
    // Two rounds, because a delivery run by the first drain may start another read, whose own
    // delivery then needs the second.
    QThreadPool::globalInstance()->waitForDone();
    testsupport::drainMainQueue();
    QThreadPool::globalInstance()->waitForDone();
    testsupport::drainMainQueue();
}

} // namespace

TEST(DropService, ThePictureOfADroppedFileArrivesOnALaterTurnOfTheMainThreadWhileTheContextLives)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(swatch().save(picture));
    // Only a path: no such file is written, so this URL can never give a picture.
    const QString text = dir.filePath(QStringLiteral("notes.txt"));

    struct Drop {
        const char* name;
        QList<QUrl> urls;
        bool contextStays;
        bool delivered;
    };
    const Drop drops[] = {
        { "a picture after another file", { QUrl::fromLocalFile(text), QUrl::fromLocalFile(picture) }, true, true },
        { "no picture", { QUrl::fromLocalFile(text) }, true, false },
        { "the context gone first", { QUrl::fromLocalFile(picture) }, false, false },
    };
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        QMimeData mime;
        mime.setUrls(drop.urls);
        auto context = std::make_unique<QObject>();
        bool callReturned = false;
        int deliveries = 0;
        std::optional<bool> afterTheCall;
        QThread* deliveredOn = nullptr;
        QImage image;
        ASSERT_TRUE(DropService::shared().loadImage(mime, context.get(), [&](const QImage& loaded) {
            ++deliveries;
            // Still false if the callback runs inside loadImage, which is how an answer given too
            // early shows.
            afterTheCall = callReturned;
            deliveredOn = QThread::currentThread();
            image = loaded;
        }));
        callReturned = true;
        if (!drop.contextStays) {
            // Destroyed before the main queue has run, so a finished read finds nobody to deliver
            // to.
            context.reset();
        }
        settle();
        if (drop.delivered) {
            EXPECT_EQ(deliveries, 1);
            EXPECT_EQ(afterTheCall, true);
            EXPECT_EQ(deliveredOn, QThread::currentThread());
            EXPECT_EQ(image.size(), QSize(4, 3));
        } else {
            EXPECT_EQ(deliveries, 0);
        }
    }
}

TEST(DropService, ADropWithoutFilesIsNotTaken)
{
    QMimeData mime;
    mime.setText(QStringLiteral("hello"));
    bool called = false;
    // Lives to the end of the test, so the silence comes from the refusal and not from a lost
    // context.
    QObject context;
    EXPECT_FALSE(DropService::shared().loadImage(mime, &context, [&](const QImage&) { called = true; }));
    settle();
    EXPECT_FALSE(called);
}
