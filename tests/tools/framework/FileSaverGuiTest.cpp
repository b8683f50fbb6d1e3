/*
 * Puts a lambda in place of the shared saver's file dialog: it records each proposed path and
 * returns a prepared answer, so that no test waits for a user. From there a save ends in a file on
 * disk or in an error banner, which the tests read back from the shared toaster. The saver
 * outlives each fixture, so the panel is set before a test and taken out after it.
 */
#include "tools/framework/FileSaver.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QMainWindow>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

struct FileSaverTest : ::testing::Test {
    // Declared first and so destroyed last, after the window.
    plimsworth::ScopedVirtualScheduler scheduler;
    QTemporaryDir folder;
    QMainWindow window;
    QStringList proposals;
    // What the dialog returns; nullopt stands for a cancel.
    std::optional<QString> answer;

    void SetUp() override
    {
        // Saving needs a visible main window: with this one hidden no dialog is asked for.
        window.show();
        FileSaver::shared().setPanel([this](QWidget*, const QString& proposed) {
            proposals << proposed;
            return answer;
        });
    }
    // The panel captured this fixture; left in place, it would refer to a destroyed object.
    void TearDown() override { FileSaver::shared().setPanel({}); }

    static QImage image()
    {
        QImage pixels(8, 8, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        return pixels;
    }

    static std::optional<plimsworth::Toaster::Banner> banner()
    {
        // A banner may still be waiting on the main queue, so that is emptied before the toast is
        // read.
        testsupport::drainMainQueue();
        const auto& toast = plimsworth::Toaster::shared().toast();
        if (!toast) {
            return std::nullopt;
        }
        // A toast of another kind gives nullopt too, just like no toast.
        const auto* shown = std::get_if<plimsworth::Toaster::Banner>(&*toast);
        return shown ? std::optional(*shown) : std::nullopt;
    }
};

TEST_F(FileSaverTest, WritesAPngAndRemembersTheLocationForTheNextDialog)
{
    const QString first = folder.filePath(QStringLiteral("qrcode.png"));
    answer = first;
    FileSaver::shared().save(image(), QStringLiteral("qrcode.png"));
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals[0], QDir::home().filePath(QStringLiteral("qrcode.png")));
    QImageReader reader(first);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.read().pixelColor(0, 0), QColor(Qt::red));

    // The second dialog starts where the first file went; a cancel keeps that location.
    answer.reset();
    FileSaver::shared().save(image(), QStringLiteral("other.png"));
    ASSERT_EQ(proposals.size(), 2);
    EXPECT_EQ(proposals[1], folder.filePath(QStringLiteral("other.png")));
    EXPECT_EQ(FileSaver::shared().url(), QUrl::fromLocalFile(first));
    FileSaver::shared().save(image(), QStringLiteral("third.png"));
    EXPECT_EQ(proposals[2], folder.filePath(QStringLiteral("third.png")));
}

TEST_F(FileSaverTest, AFailedWriteSaysSoInsteadOfPretendingItSaved)
{
    // The temporary folder holds no missing/folder, so the file cannot be created there.
    answer = folder.filePath(QStringLiteral("missing/folder/qrcode.png"));
    testing::internal::CaptureStdout();
    FileSaver::shared().save(image(), QStringLiteral("qrcode.png"));
    const std::string output = testing::internal::GetCapturedStdout();
    // Just the fixed start of the message is compared, as the folder's path differs from run to
    // run.
    EXPECT_NE(output.find("failed to write to disk. url: file://"), std::string::npos) << output;
    const auto shown = banner();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, QStringLiteral("Error"));
    EXPECT_TRUE(shown->subtitle.has_value() && !shown->subtitle->isEmpty());
}

TEST_F(FileSaverTest, AnImageThatCannotBeEncodedShowsTheErrorAndWritesNothing)
{
    answer = folder.filePath(QStringLiteral("empty.png"));
    // A null image has no pixels to encode. The chosen path must stay free, without even an empty
    // file.
    FileSaver::shared().save(QImage(), QStringLiteral("empty.png"));
    EXPECT_FALSE(QFileInfo::exists(*answer));
    const auto shown = banner();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, QStringLiteral("Error"));
}

TEST_F(FileSaverTest, WithoutAMainWindowNothingIsAsked)
{
    window.hide();
    // An answer is ready all the same, so a dialog asked for by mistake would leave a file behind.
    answer = folder.filePath(QStringLiteral("x.png"));
    FileSaver::shared().save(image(), QStringLiteral("x.png"));
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(*answer));
}

} // namespace
