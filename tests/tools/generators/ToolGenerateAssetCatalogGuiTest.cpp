// The Generate Asset Catalog page on the offscreen platform: the picture well, the switches,
// dropped files and the dialogs (replaced by fixed answers).
#include "tools/generators/AssetCatalogDropArea.h"
#include "tools/generators/DropService.h"
#include "tools/generators/ToolGenerateAssetCatalog.h"
#include "tools/generators/ToolGenerateAssetCatalogView.h"

#include "support/TestSupport.h"
#include "tools/ToolPageSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include <sys/stat.h>

using namespace brindlet;

namespace {

// Drives the page with real files in a temporary folder and dialog answers that a test sets
// beforehand. Each test gets its own manager and a view built on it: clicks and drops enter
// through the view, the manager changes its picture, options or saving state, and the checks read
// both sides. The count of failure alerts hangs on the shared generator, so the fixture has to
// take its presenter back at the end. Pictures are read and sets written on later turns, so a test
// waits on a future or drains the queue before it looks at the result.
class AssetCatalogPage : public ::testing::Test {
protected:
    AssetCatalogPage()
    {
        // The answer is read when the dialog would open, not here, so a test can change it between
        // two calls.
        manager.setOpenPanel([this](QWidget*) { return openAnswer; });
        manager.setSavePanel([this](QWidget*, const QString& proposed) {
            proposedNames << proposed;
            return saveAnswer;
        });
        AssetCatalogGenerator::shared().setFailurePresenter([this] { ++alerts; });
        view = std::make_unique<ToolGenerateAssetCatalogView>(manager);
        view->show();
    }
    // The shared generator outlives the fixture, and its presenter holds `this`: left in place, a
    // later failure would count into a destroyed object.
    ~AssetCatalogPage() override { AssetCatalogGenerator::shared().setFailurePresenter(nullptr); }

    // The suffix of the name decides the file format. The fill matters because a new QImage has
    // undefined pixels.
    QString writeImage(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Writes text under whatever name it is given, so "fake.png" looks like a picture by name
    // only. The file is flushed and closed on return, before the caller uses the path.
    QString writeText(const QString& name)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just text");
        return file.fileName();
    }
    // Plays a whole drag: enter, drop, then the wait for the result. Both events only point to
    // `data`, which therefore has to live until they are sent.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data.setUrls(urls);
        AssetCatalogDropArea* area = view->dropArea();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        EXPECT_TRUE(area->isDropping());
        QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &dropEvent);
        EXPECT_FALSE(area->isDropping()); // reset by the drop itself
        // The file names come back on a later turn, which starts the read; the picture on a later
        // one still.
        for (int step = 0; step < 2; ++step) {
            // Pool first, then queue: finished work has posted its result by the time the queue is
            // drained. The other way round, that result could be left over for the next pass.
            QThreadPool::globalInstance()->waitForDone();
            testsupport::drainMainQueue(5);
        }
    }

    // Polls instead of calling waitForFinished, which would block the main thread while the answer
    // may still need it. A timeout fails the test but does not end it.
    static void waitFor(const QFuture<void>& future)
    {
        EXPECT_TRUE(testsupport::waitUntil([&future] { return future.isFinished(); }));
    }

    QTemporaryDir folder;
    ToolGenerateAssetCatalogManager manager;
    // Declared after the manager it is built on, so it is destroyed first.
    std::unique_ptr<ToolGenerateAssetCatalogView> view;
    // Empty stands for a cancelled dialog, which is how every test starts. The same goes for the
    // save answer.
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    // Gets one entry each time the save dialog would open, so its size also counts the dialogs.
    QStringList proposedNames;
    int alerts = 0;
};

TEST_F(AssetCatalogPage, WithoutAPictureOffersSelectAndCannotGenerate)
{
    EXPECT_EQ(ToolGenerateAssetCatalog().name(), QStringLiteral("Generate Asset Catalog"));
    // isVisible is true only when the parents are shown too, so this relies on the fixture having
    // shown the view.
    EXPECT_TRUE(view->dropArea()->selectButton()->isVisible());
    EXPECT_EQ(view->dropArea()->selectButton()->text(), QStringLiteral("Select image"));
    EXPECT_EQ(view->dropArea()->hintLabel()->text(), QStringLiteral("or drop an image here"));
    EXPECT_FALSE(view->sizeLabel()->isVisible());
    EXPECT_FALSE(view->generateButton()->isEnabled());
    EXPECT_EQ(view->tabs()->count(), 1);
    EXPECT_EQ(view->tabs()->tabText(0), QStringLiteral("AppIcon"));
    EXPECT_TRUE(view->iPhoneSwitch()->isChecked());
    EXPECT_FALSE(view->iPadSwitch()->isChecked());
    EXPECT_FALSE(view->macSwitch()->isChecked());
}

TEST_F(AssetCatalogPage, ColumnsNeverOverlapAndGenerateStaysInViewAtTheDefaultWindowSize)
{
    // With a picture set the size label shows as well, so the layout is measured with it in place.
    // The pixels do not matter and stay unfilled.
    manager.setImage(QImage(QSize(64, 64), QImage::Format_ARGB32));
    struct Case {
        const char* name;
        QSize size;
        bool sideBySide;
    };
    const Case cases[] = {
        { "wide window", QSize(1000, 740), true },
        { "default window", testsupport::defaultToolPageSize, false },
        { "smallest window", testsupport::smallestToolPageSize, false },
    };
    for (const Case& size : cases) {
        testsupport::showAt(*view, size.size);
        const QRect picture = testsupport::rectIn(*view, *view->dropArea());
        const QRect tabs = testsupport::rectIn(*view, *view->tabs());
        const QRect generate = testsupport::rectIn(*view, *view->generateButton());
        EXPECT_EQ(view->isSideBySide(), size.sideBySide) << size.name;
        EXPECT_EQ(view->dropArea()->size(), QSize(400, 400)) << size.name;
        EXPECT_EQ(view->tabs()->size(), QSize(300, 300)) << size.name;
        EXPECT_FALSE(picture.intersects(tabs)) << size.name;
        EXPECT_FALSE(picture.intersects(generate)) << size.name;
        EXPECT_FALSE(tabs.intersects(generate)) << size.name;
        if (size.sideBySide) {
            // QRect::right() is the last column inside the rectangle, hence the extra 1. A picture
            // at 10 with width 400 ends at 409; tabs starting at 430 would leave 430 - 409 - 1 =
            // 20 free columns.
            EXPECT_EQ(tabs.left() - picture.right() - 1, ToolGenerateAssetCatalogView::columnSpacing);
        }
    }
    // At the default size the picture and "Generate" are both in view without scrolling.
    testsupport::showAt(*view, testsupport::defaultToolPageSize);
    EXPECT_TRUE(testsupport::isInView(*view, *view->dropArea()));
    EXPECT_TRUE(testsupport::isInView(*view, *view->generateButton()));
}

TEST_F(AssetCatalogPage, TheOpenDialogSetsOrClearsThePicture)
{
    openAnswer = writeImage(QStringLiteral("icon.png"), QSize(1024, 1024));
    view->dropArea()->selectButton()->click();
    // A click hands back no future, so the picture itself is polled while events are handled.
    QTRY_COMPARE_WITH_TIMEOUT(manager.image().size(), QSize(1024, 1024), 10000);
    EXPECT_TRUE(view->sizeLabel()->isVisible());
    EXPECT_EQ(view->sizeLabel()->text(), QStringLiteral("1024 x 1024"));
    EXPECT_TRUE(view->generateButton()->isEnabled());
    EXPECT_FALSE(view->dropArea()->selectButton()->isVisible());

    openAnswer.reset(); // cancelled: nothing changes
    // The future finishes after a cancelled dialog too, so callers can wait on it whatever the
    // user chose.
    waitFor(manager.selectImage());
    EXPECT_FALSE(manager.image().isNull());

    openAnswer = writeText(QStringLiteral("broken.png")); // not a picture: the old one goes
    waitFor(manager.selectImage());
    EXPECT_TRUE(manager.image().isNull());
    EXPECT_FALSE(view->generateButton()->isEnabled());
}

TEST_F(AssetCatalogPage, APipeOrAnOversizedFileNamedLikeAPictureIsRefusedWithoutWaiting)
{
    // Nobody ever writes into the pipe: reading it would wait for good.
    const QString pipe = folder.filePath(QStringLiteral("x.png"));
    // An assertion that ends the test: without the pipe the checks below would prove nothing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    openAnswer = pipe;
    waitFor(manager.selectImage());
    EXPECT_TRUE(manager.image().isNull());
    // The wait for the pool inside drop has no time limit, so a pool thread stuck on the pipe
    // would hang the test here.
    drop({ pipe });
    EXPECT_TRUE(manager.image().isNull());

    const QString large = writeImage(QStringLiteral("large.png"), QSize(16, 16));
    // Growing the file leaves the valid 16 x 16 picture at its start, so the refusals below come
    // from the size and not from the contents.
    ASSERT_TRUE(QFile::resize(large, DropService::maximumImageFileSize + 1));
    EXPECT_FALSE(DropService::readRegularFile(large, DropService::maximumImageFileSize).has_value());
    EXPECT_TRUE(DropService::readImage(large).isNull());
    // The same file with the limit one byte higher: size and limit are now equal and the file is
    // read, so the limit itself is still allowed.
    EXPECT_TRUE(DropService::readRegularFile(large, DropService::maximumImageFileSize + 1).has_value());
}

TEST_F(AssetCatalogPage, DropsUseTheFirstImageFileAndIgnoreTheRest)
{
    // No picture is set before these three drops, so a null image afterwards shows that none of
    // them got through.
    drop({ writeText(QStringLiteral("notes.txt")) });
    EXPECT_TRUE(manager.image().isNull());
    drop({ writeText(QStringLiteral("data.unknownextension")) });
    EXPECT_TRUE(manager.image().isNull());
    drop({ writeText(QStringLiteral("fake.png")) }); // an image name, but no picture inside
    EXPECT_TRUE(manager.image().isNull());
    EXPECT_FALSE(view->generateButton()->isEnabled());

    // First means the first image in the list, not the first file: readme.txt is passed over,
    // a.png is used and b.png ignored. The different sizes tell which one was taken.
    drop({ writeText(QStringLiteral("readme.txt")), writeImage(QStringLiteral("a.png"), QSize(300, 200)),
        writeImage(QStringLiteral("b.png"), QSize(64, 64)) });
    EXPECT_EQ(manager.image().size(), QSize(300, 200));
    EXPECT_EQ(view->sizeLabel()->text(), QStringLiteral("300 x 200"));
    EXPECT_TRUE(view->generateButton()->isEnabled());
}

TEST_F(AssetCatalogPage, GenerateWritesTheChosenFolderWithTheSwitchedIdioms)
{
    manager.setImage(QImage(writeImage(QStringLiteral("icon.png"), QSize(512, 512))));
    view->iPhoneSwitch()->click();
    view->macSwitch()->click();
    // iPhone starts on and Mac off, so one click on each leaves Mac as the only one on.
    EXPECT_EQ(manager.options(), (AssetCatalogGenerator::Options { false, false, true }));

    // No save answer is set yet: the name is still proposed, but nothing may appear in the folder.
    view->generateButton()->click(); // cancelled
    EXPECT_EQ(proposedNames, QStringList { QStringLiteral("AppIcon.appiconset") });
    EXPECT_TRUE(QDir(folder.path()).entryList({ QStringLiteral("*.appiconset") }, QDir::Dirs).isEmpty());

    saveAnswer = folder.filePath(QStringLiteral("AppIcon.appiconset"));
    view->generateButton()->click();
    // Saving is flagged before save() returns, as the next test checks, so this wait cannot end
    // before the writing has begun.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.isSaving(); }, 60000));
    const QDir written(*saveAnswer);
    EXPECT_EQ(written.entryList(QDir::Files).size(), 11); // ten Mac icons and Contents.json
    // 512 points at @2x are 512 x 2 = 1024 pixels, twice the source, so smaller pictures are
    // scaled up.
    EXPECT_EQ(QImage(written.filePath(QStringLiteral("icon_512x512@2x.png"))).size(), QSize(1024, 1024));
    EXPECT_EQ(alerts, 0);
}

TEST_F(AssetCatalogPage, TheSetIsWrittenOffTheMainThreadAndGenerateWaitsForIt)
{
    // A large picture: scaling it and syncing the files used to hold the window for seconds.
    QImage picture(3000, 3000, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    manager.setImage(picture);
    manager.setOptions({ true, true, true });
    QList<bool> saving;
    // The lambda writes to a local list and stays connected as long as the manager lives, so both
    // saves below have to finish before the test returns.
    QObject::connect(&manager, &ToolGenerateAssetCatalogManager::savingChanged, [&](bool on) { saving.append(on); });
    saveAnswer = folder.filePath(QStringLiteral("Large.appiconset"));
    const QFuture<void> done = manager.save();
    // The call returns before the set is written; meanwhile "Generate" cannot start another.
    EXPECT_TRUE(manager.isSaving());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Large.appiconset/Contents.json"))));
    EXPECT_FALSE(view->generateButton()->isEnabled());
    // A refused save answers with a future that is already finished, so a caller waiting on it is
    // not held up.
    EXPECT_TRUE(manager.save().isFinished()) << "a second save while one is written";
    EXPECT_EQ(proposedNames.size(), 1) << "no dialog while a set is written";
    waitFor(done);
    // Exactly one pair: the refused second save announced nothing.
    EXPECT_EQ(saving, (QList<bool> { true, false }));
    EXPECT_TRUE(view->generateButton()->isEnabled());
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("Large.appiconset/ios-marketing.png"))).size(), QSize(1024, 1024));
    EXPECT_EQ(alerts, 0);

    // A failure on the worker still ends in the one alert, after the call has returned.
    const QString blocker = writeText(QStringLiteral("Blocked.appiconset")); // a file where the folder goes
    saveAnswer = blocker;
    const QFuture<void> failed = manager.save();
    // No events have been handled since the call, so a failure reported on a later turn cannot
    // have been counted yet.
    EXPECT_EQ(alerts, 0);
    waitFor(failed);
    EXPECT_EQ(alerts, 1);
    // A failed save has to lower the flag too, or "Generate" would stay disabled.
    EXPECT_FALSE(manager.isSaving());
}

TEST_F(AssetCatalogPage, LeavingAndComingBackKeepsThePictureAndSwitches)
{
    manager.setImage(QImage(writeImage(QStringLiteral("icon.png"), QSize(40, 40))));
    view->iPadSwitch()->click();
    // Only the view goes. The picture and the switches live in the manager, from which the next
    // view takes them.
    view.reset();
    // Never shown, so the checks below read states and texts but not visibility.
    ToolGenerateAssetCatalogView again(manager);
    EXPECT_TRUE(again.iPhoneSwitch()->isChecked());
    EXPECT_TRUE(again.iPadSwitch()->isChecked());
    EXPECT_EQ(again.sizeLabel()->text(), QStringLiteral("40 x 40"));
    EXPECT_TRUE(again.generateButton()->isEnabled());
    // Separate tool objects hand out the one shared manager, which is what lets the state outlast
    // a page in the program.
    EXPECT_EQ(&ToolGenerateAssetCatalog().manager(), &ToolGenerateAssetCatalogManager::shared());
}

} // namespace
