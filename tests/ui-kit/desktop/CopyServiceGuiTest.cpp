/*
 * Checks that copying text leaves nothing but that text on the clipboard, that pasting tells an
 * empty text from no text, and that calls made on a worker thread take effect through the GUI
 * thread. The tests share the application's single clipboard, so they set its content before they
 * read it.
 */
#include "ui-kit/desktop/CopyService.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <atomic>
#include <thread>

using plimsworth::CopyService;

namespace {

void putImageAndHtml()
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data->setImageData(image);
    data->setHtml(QStringLiteral("<b>old</b>"));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(CopyService, CopyReplacesEverythingWithPlainTextAndPasteReadsIt)
{
    CopyService service;
    const QList<QString> texts { QStringLiteral("echo 1"), QStringLiteral("multi\nline ✓ 𝄞"), QString() };
    for (const QString& text : texts) {
        // Rich content goes back before each text; otherwise the later passes would start from a
        // clipboard that is already plain and prove nothing.
        putImageAndHtml();
        service.copy(text);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->hasImage()) << text.toStdString();
        EXPECT_FALSE(data->hasHtml()) << text.toStdString();
        // The empty text is put as well: the clipboard then holds an empty plain-text string.
        EXPECT_EQ(service.paste(), std::optional<QString>(text)) << text.toStdString();
    }
}

TEST(CopyService, PasteWithoutPlainTextGivesNothing)
{
    CopyService service;
    QGuiApplication::clipboard()->clear();
    // A cleared clipboard gives no value, which differs from the empty string read back after
    // copying an empty text.
    EXPECT_EQ(service.paste(), std::nullopt);
    auto* data = new QMimeData;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(service.paste(), std::nullopt);
}

TEST(CopyService, CallsFromAnotherThreadRunOnTheGuiThreadInOrder)
{
    std::atomic<bool> done = false;
    std::optional<QString> readBack;
    std::thread worker([&] {
        CopyService::shared().copy(QStringLiteral("from a worker"));
        readBack = CopyService::shared().paste();
        done = true;
    });
    // The worker waits for the GUI thread, so this thread must keep its loop turning.
    ASSERT_TRUE(testsupport::waitUntil([&] { return done.load(); }));
    // readBack is a plain variable, so it may be read here only after the join.
    worker.join();
    EXPECT_EQ(readBack, QStringLiteral("from a worker"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("from a worker"));
}
