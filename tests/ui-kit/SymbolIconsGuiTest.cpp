/*
 * Checks symbol drawing from two sides: one test collects symbol names from the application
 * sources and looks each one up in the bundled table, while the others draw symbols and examine
 * pixels, cache keys or printed text. Pixel positions here are device pixels, so a point in a 20
 * by 20 drawing at scale 2.0 has its coordinates doubled first. The drawing cache and the forced
 * appearance are reached through static calls, so their state carries over from one test to the
 * next.
 */
#include "ui-kit/Appearance.h"
#include "ui-kit/SymbolIcons.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace plimsworth;

namespace {

// Every symbol name written in the sources: "name"_sym, or a literal passed to SymbolIcons.
QSet<QString> symbolNamesInSources()
{
    // The captured text excludes quotes, backslashes and newlines, so a match cannot run from one
    // literal into the next; "tag.fill"_sym yields tag.fill.
    static const QRegularExpression marked(QStringLiteral(R"re("([^"\\\n]+)"_sym\b)re"));
    // Only a literal in first position is caught, with or without QStringLiteral or a u prefix.
    // The \s* also spans line breaks, so a wrapped call still matches, but a name passed in a
    // variable does not.
    static const QRegularExpression passed(
        QStringLiteral(R"re(SymbolIcons::\w+\(\s*(?:QStringLiteral\(\s*)?u?"([^"\\\n]+)")re"));
    QSet<QString> names;
    // The macro must expand to a string literal, because it is joined to "/src" at compile time.
    // Test sources lie outside that folder, so deliberately unknown names used here are not
    // collected.
    QDirIterator it(QStringLiteral(BRINDLET_SOURCE_DIR "/src"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : { &marked, &passed }) {
            for (const QRegularExpressionMatch& match : pattern->globalMatch(text)) {
                // SymbolIcons::image("tag.fill"_sym matches both patterns; the set keeps the name
                // once.
                names.insert(match.captured(1));
            }
        }
    }
    return names;
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any alpha above 0 counts, so the soft edges of a shape are included.
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(SymbolIcons, EveryNameInTheCodeHasABundledIcon)
{
    const QSet<QString> used = symbolNamesInSources();
    // With no names found, the loop below would pass without checking anything.
    EXPECT_FALSE(used.isEmpty());
    for (const QString& name : used) {
        EXPECT_TRUE(SymbolIcons::contains(name))
            << "add \"" << name.toStdString() << "\" to resources/src/symbols/symbols.json";
    }
    for (const QString& name : SymbolIcons::names()) {
        EXPECT_TRUE(QFileInfo::exists(SymbolIcons::filePath(name))) << name.toStdString();
    }
}

TEST(SymbolIcons, DrawsInTheTintOnlyWhereTheIconIsOpaque)
{
    const QImage image = SymbolIcons::image("tag.fill"_sym, QSize(20, 20), QColor(0, 128, 255), 2.0);
    ASSERT_EQ(image.size(), QSize(40, 40));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(qAlpha(image.pixel(0, 39)), 0); // the tag's corner stays transparent
    EXPECT_GT(opaquePixels(image), 200);
    // QColor built from a QRgb ignores alpha, so opacity is asserted separately before the colours
    // are compared.
    const QRgb centre = image.pixel(20, 20);
    ASSERT_EQ(qAlpha(centre), 255);
    EXPECT_EQ(QColor(centre), QColor(0, 128, 255));
    // A wide area keeps the aspect ratio: the icon stands centred with empty sides.
    const QImage wide = SymbolIcons::image("star.fill"_sym, QSize(60, 20), Qt::black);
    // A star fitted into 60 by 20 is about 20 wide and spans roughly x 20 to 39, which leaves the
    // first 15 columns empty.
    EXPECT_EQ(opaquePixels(wide.copy(0, 0, 15, 20)), 0);
    EXPECT_GT(opaquePixels(wide.copy(20, 0, 20, 20)), 50);
}

TEST(SymbolIcons, EachSymbolIsDrawnOncePerNameSizeTintAndScale)
{
    const QColor blue(0, 128, 255);
    const QImage first = SymbolIcons::image("tag.fill"_sym, QSize(20, 20), blue, 2.0);
    // Equal cache keys mean both images share the same pixel data, so the second call did not draw
    // again.
    EXPECT_EQ(SymbolIcons::image("tag.fill"_sym, QSize(20, 20), blue, 2.0).cacheKey(), first.cacheKey());
    // What a caller draws into its copy stays its own.
    QImage mine = SymbolIcons::image("tag.fill"_sym, QSize(20, 20), blue, 2.0);
    // Filling detaches this implicitly shared image, which leaves the cached pixels as they were.
    mine.fill(Qt::red);
    EXPECT_EQ(QColor(SymbolIcons::image("tag.fill"_sym, QSize(20, 20), blue, 2.0).pixel(20, 20)), blue);

    // Another name, size, tint or scale is a drawing of its own.
    struct Case {
        QString name;
        QSize size;
        QColor tint;
        qreal scale;
    };
    const Case cases[] = {
        { "star.fill"_sym, QSize(20, 20), blue, 2.0 },
        { "tag.fill"_sym, QSize(24, 24), blue, 2.0 },
        { "tag.fill"_sym, QSize(20, 20), QColor(255, 0, 0), 2.0 },
        { "tag.fill"_sym, QSize(20, 20), blue, 1.0 },
    };
    // Each case differs from the first drawing in exactly one of the four values, so a key that
    // left one out would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + std::to_string(c.size.width()) + " " + c.tint.name().toStdString()
            + " @" + std::to_string(c.scale));
        const QImage image = SymbolIcons::image(c.name, c.size, c.tint, c.scale);
        EXPECT_NE(image.cacheKey(), first.cacheKey());
        EXPECT_EQ(image.size(), (QSizeF(c.size) * c.scale).toSize());
        EXPECT_EQ(image.devicePixelRatio(), c.scale);
        EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), c.tint);
    }
}

TEST(SymbolIcons, UnknownNamesDrawAFallbackAndAreReportedOnce)
{
    testing::internal::CaptureStdout();
    const QImage first = SymbolIcons::image(QStringLiteral("no.such.symbol"), QSize(16, 16), Qt::red);
    SymbolIcons::image(QStringLiteral("no.such.symbol"), QSize(16, 16), Qt::red);
    const std::string output = testing::internal::GetCapturedStdout();
    // Comparing the whole output proves both halves: the first call prints the line and the second
    // adds nothing.
    EXPECT_EQ(output, "SymbolIcons: no icon for the symbol \"no.such.symbol\"\n");
    EXPECT_GT(opaquePixels(first), 10);
    EXPECT_FALSE(SymbolIcons::contains(QStringLiteral("no.such.symbol")));
}

TEST(SymbolIcons, IconsResolveTheirTintWhenPainted)
{
    const QIcon icon = SymbolIcons::icon("star.fill"_sym, Color(QStringLiteral("FF0000"), QStringLiteral("00FF00")));
    // The same icon is asked for a new pixmap under each scheme, so a tint fixed at creation would
    // fail one of the two checks.
    const auto centre = [&] { return QColor(icon.pixmap(QSize(24, 24)).toImage().pixel(12, 12)); };
    Appearance::shared().setForced(Appearance::Scheme::light);
    EXPECT_EQ(centre(), QColor(255, 0, 0));
    Appearance::shared().setForced(Appearance::Scheme::dark);
    EXPECT_EQ(centre(), QColor(0, 255, 0));
    // The appearance is shared by the process, so the forced scheme is lifted before other tests
    // run.
    Appearance::shared().setForced(std::nullopt);
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_LT(qAlpha(disabled.pixel(12, 12)), 128);
}
