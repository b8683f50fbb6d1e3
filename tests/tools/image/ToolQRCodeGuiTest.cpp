// The QR Code tool: the image libqrencode gives (size, colours, transparency, decoding back),
// failures that clear the image, and the page (Generate, Save, options).
#include "tools/framework/FileSaver.h"
#include "tools/image/ToolQRCode.h"
#include "tools/image/ToolQRCodeView.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

using Level = ToolQRCodeManager::CorrectionLevel;

// Runs whatever is still queued on the main queue before reading the toaster, so a toast sent from
// there is not missed. A toast of another kind than Banner gives nullopt, the same as no toast.
std::optional<plimsworth::Toaster::Banner> banner()
{
    testsupport::drainMainQueue();
    const auto& toast = plimsworth::Toaster::shared().toast();
    if (!toast) {
        return std::nullopt;
    }
    // get_if on a pointer gives null for another alternative instead of throwing. The banner is
    // returned as a copy, so it stays readable after the toaster has moved on.
    const auto* shown = std::get_if<plimsworth::Toaster::Banner>(&*toast);
    return shown ? std::optional(*shown) : std::nullopt;
}

// What a QR decoder reads from `image` (drawn over white first: light modules are transparent).
std::optional<QString> decoded(const QImage& image)
{
    // nullopt means that no decoder is installed; a decoder that runs and reads nothing gives an
    // empty string instead.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) {
        return std::nullopt;
    }
    QTemporaryDir folder;
    // A new QImage has undefined pixels and RGB32 has no alpha, so the white fill has to come
    // before the drawing.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The temporary painter ends with this statement, so painting is finished before the image is
    // saved.
    QPainter(&flat).drawImage(0, 0, image);
    const QString path = folder.filePath(QStringLiteral("code.png"));
    flat.save(path);
    QProcess process;
    process.start(zbar, { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    // The output is read once the process has ended, or after 30 seconds with whatever has arrived
    // by then.
    process.waitForFinished(30000);
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    // zbarimg puts a line break after the text. One character is cut rather than trimming, so a
    // text that ends in a space, such as "two\nlines ", keeps it.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

TEST(ToolQRCodeGuiTest, CorrectionLevelsAndToolValues)
{
    QStringList raw;
    QStringList titles;
    for (Level level : ToolQRCodeManager::allCorrectionLevels()) {
        raw << ToolQRCodeManager::rawValue(level);
        titles << ToolQRCodeManager::title(level);
        // Reading the raw value back must give the same level, which ties the two conversions
        // together.
        EXPECT_EQ(ToolQRCodeManager::correctionLevel(ToolQRCodeManager::rawValue(level)), level);
    }
    EXPECT_EQ(raw.join(','), QStringLiteral("L,M,Q,H"));
    EXPECT_EQ(titles.join(','), QStringLiteral("Low,Medium,Quality,High"));
    // Raw values are case-sensitive: "L" is a level, "l" is none.
    EXPECT_EQ(ToolQRCodeManager::correctionLevel(QStringLiteral("l")), std::nullopt);
    const ToolQRCode tool;
    EXPECT_EQ(tool.name(), QStringLiteral("QR Code"));
    EXPECT_EQ(tool.description(), QStringLiteral("Generate QR Code"));
    ToolQRCodeManager manager;
    EXPECT_EQ(manager.correctionLevel(), Level::medium);
    EXPECT_EQ(manager.color(), QColor(Qt::black));
    EXPECT_EQ(manager.scale(), 1);
    EXPECT_TRUE(manager.image().isNull());
}

TEST(ToolQRCodeGuiTest, ImageIsTheCodeInTheColourOnTransparency)
{
    // Half opacity shows that the colour's alpha reaches the pixels; with an opaque colour a lost
    // alpha would go unnoticed.
    const QColor halfRed(255, 0, 0, 128);
    const auto small = ToolQRCodeManager::render(QStringLiteral("hello"), Level::medium, halfRed, 1);
    const auto large = ToolQRCodeManager::render(QStringLiteral("hello"), Level::medium, halfRed, 10);
    ASSERT_FALSE(small.image.isNull());
    EXPECT_TRUE(small.error.isEmpty());
    // The scale multiplies the finished size, quiet zone included: 290 pixels at scale 1 become
    // 2900 at scale 10.
    EXPECT_EQ(large.image.width(), small.image.width() * 10);
    EXPECT_EQ(large.image.height(), small.image.height() * 10);
    // "hello" is a version 1 code: 21 modules and a quiet zone of 4 on each side, 10 pixels each.
    EXPECT_EQ(small.image.size(), QSize(290, 290));

    // With 10 pixels a module, zone is 40. Pixel 39,39 is then the last quiet one on the diagonal,
    // 40,40 the first of the finder pattern, and 51,51 lies one module further in, on its light
    // ring.
    const int module = ToolQRCodeManager::pixelsPerModule;
    const int zone = ToolQRCodeManager::quietZone * module;
    // The quiet zone is transparent; the finder pattern's corner is dark, in the colour with its
    // opacity; its inner ring is light, so transparent too.
    EXPECT_EQ(small.image.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(small.image.pixel(zone - 1, zone - 1), qRgba(0, 0, 0, 0));
    EXPECT_EQ(small.image.pixel(zone, zone), halfRed.rgba());
    EXPECT_EQ(small.image.pixel(zone + module + 1, zone + module + 1), qRgba(0, 0, 0, 0));
    // A step of 5 takes two samples along each axis of a 10-pixel module, so no module is passed
    // over. Comparing the whole set also rules out a third, blended colour at the edges.
    QSet<QRgb> colours;
    for (int y = 0; y < small.image.height(); y += 5) {
        for (int x = 0; x < small.image.width(); x += 5) {
            colours.insert(small.image.pixel(x, y));
        }
    }
    EXPECT_EQ(colours, (QSet<QRgb> { qRgba(0, 0, 0, 0), halfRed.rgba() }));
}

TEST(ToolQRCodeGuiTest, TextsDecodeBackAsTheirUtf8)
{
    // Without the decoder the test is skipped rather than failed, and decoded() cannot give
    // nullopt for that reason further down.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    }
    // The texts cover URL punctuation, characters of two to four UTF-8 bytes, and a line break
    // with a space at the end.
    for (const QString& text : { QStringLiteral("https://example.com/?q=1&r=2"),
             QStringLiteral("Grüße, café — \U0001F600 日本語"), QStringLiteral("two\nlines ") }) {
        // The two ends of the range, with the least and the most redundancy for the same text.
        for (Level level : { Level::low, Level::high }) {
            const auto rendered = ToolQRCodeManager::render(text, level, Qt::black, 1);
            ASSERT_FALSE(rendered.image.isNull());
            EXPECT_EQ(decoded(rendered.image), text) << text.toStdString();
        }
    }
}

TEST(ToolQRCodeGuiTest, NoImageClearsTheLastOneAndSaysWhy)
{
    // Time is moved by hand through this scheduler, so the test has no real waiting for toasts.
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolQRCodeManager manager;
    manager.setInput(QStringLiteral("first"));
    manager.generate();
    ASSERT_FALSE(manager.image().isNull());
    // A successful generate() shows no banner, so the ones read below come from the failures.
    EXPECT_FALSE(banner().has_value());

    const struct {
        QString text;
        Level level;
    } failures[] = {
        { QString(), Level::medium },
        { QString(3000, QLatin1Char('x')), Level::high }, // more than a version 40 code holds at H
    };
    for (const auto& failure : failures) {
        // Each round starts from a good image; otherwise a null image after the failure could be
        // left over from the round before.
        manager.setInput(QStringLiteral("ok"));
        manager.generate();
        ASSERT_FALSE(manager.image().isNull());
        manager.setInput(failure.text);
        manager.setCorrectionLevel(failure.level);
        manager.generate();
        EXPECT_TRUE(manager.image().isNull()) << failure.text.size();
        const auto shown = banner();
        // Stops here when there is no banner, because the next lines dereference it.
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->title, QStringLiteral("Error"));
        // A missing subtitle counts as an empty one, so both fail: the banner has to give a
        // reason.
        EXPECT_FALSE(shown->subtitle.value_or(QString()).isEmpty());
        // Moves virtual time on, so that the next round does not start right on top of this
        // banner.
        scheduler->advance(std::chrono::seconds(5));
    }
    // The same text fits at the lowest level.
    manager.setCorrectionLevel(Level::low);
    // The length is 2900 and not 3000, because a version 40 code holds 2953 bytes at level L.
    manager.setInput(QString(2900, QLatin1Char('x')));
    manager.generate();
    EXPECT_FALSE(manager.image().isNull());
}

namespace {

// The page in a window of its own, shown.
struct ShownPage {
    ShownPage()
    {
        // The window takes ownership of the page, so the plain pointer is not deleted here.
        window.setCentralWidget(page);
        window.resize(800, 900);
        window.show();
    }
    QMainWindow window;
    ToolQRCodeManager manager;
    // Members are initialised in the order they are declared, so manager is ready when the page is
    // built on it.
    ToolQRCodeView* page = new ToolQRCodeView(manager);
};

} // namespace

TEST(ToolQRCodeGuiTest, ThePreviewShowsTheCodeOnALightTileAndTheImageStaysTransparent)
{
    // On a dark page a light background in the preview can only come from the tile, not from the
    // page's own colours.
    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::dark);
    ShownPage qr;
    ToolQRCodeManager& manager = qr.manager;
    ToolQRCodeView* page = qr.page;
    page->inputEditor()->setPlainText(QStringLiteral("dark page"));
    page->generateButton()->click();
    ASSERT_FALSE(manager.image().isNull());
    EXPECT_EQ(manager.image().pixelColor(0, 0).alpha(), 0) << "the image keeps its transparent background";

    // ARGB32 keeps the alpha channel, which the opacity check below depends on; a format without
    // one would report 255 everywhere.
    const QImage shown = page->imageView()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shown.isNull());
    // The limit is in device-independent pixels: on a screen with a ratio of 2, a pixmap 800
    // pixels wide still counts as 400.
    EXPECT_LE(page->imageView()->pixmap().deviceIndependentSize().width(), 400);
    int dark = 0;
    int light = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            ASSERT_EQ(pixel.alpha(), 255) << "a see-through pixel at " << x << "," << y;
            // Lightness runs from 0 to 255. Values from 64 to 192 count as neither, so edges
            // smoothed by scaling do not tip the comparison.
            if (pixel.lightness() < 64) {
                ++dark;
            } else if (pixel.lightness() > 192) {
                ++light;
            }
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, dark) << "the modules lie on a light tile";
    EXPECT_EQ(shown.pixelColor(0, 0).lightness(), 255);
    // The appearance is shared by the whole process, so the forced scheme is lifted for the tests
    // that follow.
    plimsworth::Appearance::shared().setForced(std::nullopt);
}

TEST(ToolQRCodeGuiTest, PageGeneratesOnlyOnGenerateAndSavesTheLastImage)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QTemporaryDir folder;
    ShownPage qr;
    ToolQRCodeManager& manager = qr.manager;
    ToolQRCodeView* page = qr.page;
    QStringList proposals;
    const QString target = folder.filePath(QStringLiteral("chosen.png"));
    // Stands in for the save dialog: it records the proposed path, so the list also counts the
    // dialogs, and answers with target. It captures locals by reference and has to be taken out
    // again before they go.
    FileSaver::shared().setPanel([&](QWidget*, const QString& proposed) {
        proposals << proposed;
        return std::optional<QString>(target);
    });

    page->saveButton()->click(); // nothing to save yet: no dialog
    EXPECT_TRUE(proposals.isEmpty());

    page->inputEditor()->setPlainText(QStringLiteral("café"));
    // Typing reaches the manager at once, but makes no image.
    EXPECT_EQ(manager.input(), QStringLiteral("café"));
    EXPECT_TRUE(manager.image().isNull());
    page->generateButton()->click();
    // A QImage kept by value, so a later image in the manager would not change it and the
    // comparisons below would notice.
    const QImage made = manager.image();
    ASSERT_FALSE(made.isNull());
    ASSERT_FALSE(page->imageView()->pixmap().isNull());
    EXPECT_LE(page->imageView()->pixmap().deviceIndependentSize().width(), 400);

    // Options and text change nothing until Generate.
    page->inputEditor()->setPlainText(QStringLiteral("other"));
    page->correctionLevelPicker()->setCurrentIndex(3);
    // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice, so the test
    // emits it. Index 3 is the last of L, M, Q, H.
    emit page->correctionLevelPicker()->activated(3);
    EXPECT_EQ(manager.correctionLevel(), Level::high);
    page->colorWell()->setColor(QColor(0, 0, 255));
    page->scaleStepper()->stepUp();
    EXPECT_EQ(manager.scale(), 2);
    EXPECT_EQ(page->scaleLabel()->text(), QStringLiteral("Scale 2"));
    EXPECT_EQ(manager.image(), made);

    page->saveButton()->click();
    ASSERT_EQ(proposals.size(), 1);
    // The proposal and the answer differ in name, and the file is then read from target: the path
    // the panel returns is the one written.
    EXPECT_TRUE(proposals[0].endsWith(QStringLiteral("/qrcode.png")));
    QImage saved(target);
    ASSERT_FALSE(saved.isNull());
    // A PNG may load in another pixel format, and images of different formats do not compare
    // equal, hence the conversion.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32), made);

    // The stepper stops at 1 and 10.
    for (int i = 0; i < 20; ++i) {
        // From 2, eight steps reach 10 and the other twelve change nothing; on the way down nine
        // steps reach 1.
        page->scaleStepper()->stepUp();
    }
    EXPECT_EQ(manager.scale(), 10);
    for (int i = 0; i < 20; ++i) {
        page->scaleStepper()->stepDown();
    }
    EXPECT_EQ(manager.scale(), 1);
    // Removes the panel that refers to this test's locals, as FileSaver is shared.
    FileSaver::shared().setPanel({});
}
