#include "tools/image/ToolColorPicker.h"
#include "tools/image/HSBPickerView.h"
#include "tools/image/ToolColorPickerManager.h"

#include "foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using namespace brindlet;
using namespace std::chrono_literals;
using plimsworth::Color;
using Manager = ToolColorPickerManager;
using Layer = ToolColorPickerManager::Layer;

namespace {

// A sampler that keeps the handler for the test to answer.
struct FakeSampler {
    std::shared_ptr<Manager::SampleHandler> pending = std::make_shared<Manager::SampleHandler>();
    Manager::Sampler sampler()
    {
        return [pending = pending](Manager::SampleHandler handler) { *pending = std::move(handler); };
    }
};

Color grey(double value)
{
    return Color::fromRgb(value, value, value);
}

} // namespace

TEST(ToolColorPicker, CatalogueEntryAndStartingState)
{
    const ToolColorPicker tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Color Picker"));
    EXPECT_EQ(tool.description(), QStringLiteral("Inspect color model"));
    EXPECT_EQ(tool.systemName(), QStringLiteral("paintpalette"));
    EXPECT_EQ(tool.groups(), (QList<ToolGroup> { ToolGroup::graphic(), ToolGroup::converter() }));

    EXPECT_EQ(Manager::rawValue(Layer::foreground), QStringLiteral("Foreground"));
    EXPECT_EQ(Manager::rawValue(Layer::background), QStringLiteral("Background"));
    Manager manager([](Manager::SampleHandler) {});
    EXPECT_EQ(manager.layer(), Layer::foreground);
    EXPECT_TRUE(manager.hex().isEmpty());
    EXPECT_EQ(&manager.color(), &manager.foreground());
    manager.setLayer(Layer::background);
    EXPECT_EQ(&manager.color(), &manager.background());
}

TEST(ToolColorPicker, ContrastLevelOfPairs)
{
    struct Case {
        Color foreground;
        Color background;
        std::optional<QString> level;
    };
    const Color black = Color::fromRgb(0, 0, 0);
    const Color white = Color::fromRgb(1, 1, 1);
    const Case cases[] = {
        { white, white, std::nullopt }, // ratio 1
        { black, white, QStringLiteral("AAA") }, // ratio 21
        { white, black, QStringLiteral("AAA") }, // either order
        { Color::fromRgb(1, 0, 0, 0), white, std::nullopt }, // transparent red counts as opaque red (4.0)
        { Color::fromRgb(1, 0, 0, 0), black, QStringLiteral("AA") }, // opaque red on black: 5.25
        { Color(QStringLiteral("767676")), white, QStringLiteral("AA") }, // 4.54
        { Color(QStringLiteral("777777")), white, std::nullopt }, // 4.48
        { Color(QStringLiteral("595959")), white, QStringLiteral("AAA") }, // 7.0
        { Color(QStringLiteral("5A5A5A")), white, QStringLiteral("AA") }, // 6.9
    };
    for (const Case& c : cases) {
        Manager manager([](Manager::SampleHandler) {});
        manager.setForeground(c.foreground);
        manager.setBackground(c.background);
        EXPECT_EQ(manager.contrastLevel(), c.level) << c.foreground.hexString(true).toStdString();
        manager.setForeground(c.background);
        manager.setBackground(c.foreground);
        EXPECT_EQ(manager.contrastLevel(), c.level) << "swapped " << c.foreground.hexString(true).toStdString();
    }
}

TEST(ToolColorPicker, ContrastLevelBoundariesAreInclusive)
{
    EXPECT_EQ(Manager::contrastLevel(7.0), QStringLiteral("AAA"));
    EXPECT_EQ(Manager::contrastLevel(std::nextafter(7.0, 0.0)), QStringLiteral("AA"));
    EXPECT_EQ(Manager::contrastLevel(4.5), QStringLiteral("AA"));
    EXPECT_EQ(Manager::contrastLevel(std::nextafter(4.5, 0.0)), std::nullopt);
    EXPECT_EQ(Manager::contrastLevel(21), QStringLiteral("AAA"));
    EXPECT_EQ(Manager::contrastLevel(1), std::nullopt);
    EXPECT_EQ(Manager::contrastLevel(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(ToolColorPicker, HexTextAppliesOnlyWhenWellFormed)
{
    struct Case {
        const char* text;
        std::optional<QString> applied; // the colour's eight-digit hex, alpha last
    };
    const Case cases[] = {
        { "#ff8000", QStringLiteral("FF8000FF") },
        { "ff8000", QStringLiteral("FF8000FF") },
        { "F80", QStringLiteral("FF8800FF") },
        { "#80FF0000", QStringLiteral("FF000080") }, // eight digits: alpha first
        { " #ff8000 ", QStringLiteral("FF8000FF") },
        { "", std::nullopt },
        { "#", std::nullopt },
        { "#ff80", std::nullopt }, // half typed
        { "#ff800", std::nullopt },
        { "#ff80zz", std::nullopt },
        { "##ff8000", std::nullopt },
        { "ff8000ff00", std::nullopt },
        { "red", std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<Color> color = Manager::colorFromHexText(QString::fromLatin1(c.text));
        EXPECT_EQ(color ? std::optional<QString>(color->hexString(true)) : std::nullopt, c.applied) << c.text;
    }
}

TEST(ToolColorPicker, HexFieldAndColourFollowEachOtherAfterQuiet)
{
    plimsworth::ScopedVirtualScheduler time;
    auto& scheduler = static_cast<plimsworth::VirtualScheduler&>(plimsworth::Scheduler::main());
    Manager manager([](Manager::SampleHandler) {});
    manager.setForeground(Color::fromRgb(1, 1, 1, 0.5));
    bool focused = false;
    ColorHexFieldSync sync(manager, [&focused] { return focused; });

    // Appearing writes the text at once, six digits even for a translucent colour.
    sync.appear();
    EXPECT_EQ(manager.hex(), QStringLiteral("FFFFFF"));

    // Typing in the focused field: the colour changes after 0.5 s of quiet, not before; each key
    // restarts the wait, and the text is never rewritten while the field has the focus.
    focused = true;
    manager.setHex(QStringLiteral("#ff8"));
    scheduler.advance(400ms);
    manager.setHex(QStringLiteral("#ff80"));
    scheduler.advance(400ms);
    manager.setHex(QStringLiteral("#ff800"));
    scheduler.advance(400ms);
    manager.setHex(QStringLiteral("#ff8000"));
    scheduler.advance(499ms);
    EXPECT_EQ(manager.foreground().hexString(true), QStringLiteral("FFFFFF80"));
    scheduler.advance(1ms);
    EXPECT_EQ(manager.foreground().hexString(true), QStringLiteral("FF8000FF")); // opaque orange
    scheduler.advance(2s);
    EXPECT_EQ(manager.hex(), QStringLiteral("#ff8000"));

    // A pause on a half-typed text or an emptied field keeps the colour.
    for (const char* text : { "#ff80", "" }) {
        manager.setHex(QString::fromLatin1(text));
        scheduler.advance(2s);
        EXPECT_EQ(manager.foreground().hexString(true), QStringLiteral("FF8000FF")) << text;
    }

    // Out of the field, the next colour change writes the text; typed text is not applied.
    focused = false;
    manager.setHex(QStringLiteral("00ff00"));
    scheduler.advance(1s);
    EXPECT_EQ(manager.foreground().hexString(false), QStringLiteral("FF8000"));
    manager.setForeground(Color::fromRgb(0, 0, 1, 0.25));
    scheduler.advance(499ms);
    EXPECT_EQ(manager.hex(), QStringLiteral("00ff00"));
    scheduler.advance(1ms);
    EXPECT_EQ(manager.hex(), QStringLiteral("0000FF"));

    // A colour change while the field has the focus leaves the text alone.
    focused = true;
    manager.setHex(QStringLiteral("0000F"));
    manager.setForeground(Color::fromRgb(1, 0, 0));
    scheduler.advance(1s);
    EXPECT_EQ(manager.hex(), QStringLiteral("0000F"));
    EXPECT_EQ(manager.foreground().hexString(false), QStringLiteral("FF0000"));

    // Switching layers shows the other colour's text at once, but not into a focused field.
    manager.setLayer(Layer::background);
    EXPECT_EQ(manager.hex(), QStringLiteral("0000F"));
    focused = false;
    manager.setLayer(Layer::foreground);
    manager.setLayer(Layer::background);
    EXPECT_EQ(manager.hex(), manager.background().hexString(false));
    manager.setLayer(Layer::foreground);
    EXPECT_EQ(manager.hex(), QStringLiteral("FF0000"));
    focused = true;

    // Applying the six digits of a translucent colour makes it opaque.
    manager.setForeground(Color::fromRgb(1, 1, 1, 0.5));
    manager.setHex(Manager::hexText(manager.foreground()));
    scheduler.advance(1s);
    EXPECT_EQ(manager.foreground().hexString(true), QStringLiteral("FFFFFFFF"));
}

TEST(ToolColorPicker, PendingWritesDieWithTheirPage)
{
    plimsworth::ScopedVirtualScheduler time;
    auto& scheduler = static_cast<plimsworth::VirtualScheduler&>(plimsworth::Scheduler::main());
    Manager manager([](Manager::SampleHandler) {});
    {
        ColorHexFieldSync sync(manager, [] { return true; });
        manager.setHex(QStringLiteral("123456"));
    }
    scheduler.advance(1s);
    EXPECT_NE(manager.foreground().hexString(false), QStringLiteral("123456"));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ToolColorPicker, SamplingWritesTheRequestedLayerOnly)
{
    FakeSampler fake;
    Manager manager(fake.sampler());
    const Color foreground = manager.foreground();
    const Color background = manager.background();

    manager.sampleColor(Layer::background);
    ASSERT_TRUE(*fake.pending);
    (*fake.pending)(Color::fromRgb(0.2, 0.4, 0.6));
    EXPECT_EQ(manager.background(), Color::fromRgb(0.2, 0.4, 0.6));
    EXPECT_EQ(manager.foreground(), foreground);
    EXPECT_EQ(manager.layer(), Layer::foreground);

    // Cancelling changes nothing.
    manager.sampleColor(Layer::foreground);
    (*fake.pending)(std::nullopt);
    EXPECT_EQ(manager.foreground(), foreground);
    EXPECT_NE(manager.background(), background);

    // A manager gone before the answer is left alone.
    auto* shortLived = new Manager(fake.sampler());
    shortLived->sampleColor(Layer::foreground);
    delete shortLived;
    (*fake.pending)(Color::fromRgb(1, 0, 0));
}

TEST(HSBPickerView, StripsMapColourToLocationAndBack)
{
    // h, s, b, a of the colour in; what each strip reads; what a write of (x, y) makes.
    const Color colour(Color::HSB { 0.25, 0.5, 0.75, 0.4 });
    using Strip = HSBPickerView::Strip;
    struct Case {
        Strip strip;
        QPointF read;
        QPointF written;
        Color::HSB result;
    };
    const Case cases[] = {
        { Strip::colorBox, { 0.5, 0.25 }, { 0.9, 0.2 }, { 0.25, 0.9, 0.8, 0.4 } },
        { Strip::colorBox, { 0.5, 0.25 }, { 0, 1 }, { 0, 0, 0, 0.4 } }, // black reads back hue 0
        { Strip::hueBar, { 0.25, 0.5 }, { 0.75, 0.5 }, { 0.75, 0.5, 0.75, 0.4 } },
        { Strip::alphaBar, { 0.4, 0.5 }, { 1, 0.5 }, { 0.25, 0.5, 0.75, 1 } },
        { Strip::alphaBar, { 0.4, 0.5 }, { 0, 0.5 }, { 0.25, 0.5, 0.75, 0 } },
    };
    for (const Case& c : cases) {
        const QPointF read = HSBPickerView::location(c.strip, colour);
        EXPECT_NEAR(read.x(), c.read.x(), 1e-9) << int(c.strip);
        EXPECT_NEAR(read.y(), c.read.y(), 1e-9) << int(c.strip);
        const Color::HSB result = HSBPickerView::colorAt(c.strip, colour, c.written).hsb();
        EXPECT_NEAR(result.hue, c.result.hue, 1e-9) << int(c.strip);
        EXPECT_NEAR(result.saturation, c.result.saturation, 1e-9) << int(c.strip);
        EXPECT_NEAR(result.brightness, c.result.brightness, 1e-9) << int(c.strip);
        EXPECT_NEAR(result.alpha, c.result.alpha, 1e-9) << int(c.strip);
    }
    // Greys read hue 0, so the hue handle sits at the left end.
    EXPECT_EQ(HSBPickerView::location(Strip::hueBar, Color::fromRgb(0.5, 0.5, 0.5)), QPointF(0, 0.5));
    // Hue 1 is red again.
    EXPECT_EQ(HSBPickerView::colorAt(Strip::hueBar, Color::fromRgb(0, 1, 1), { 1, 0.5 }).hexString(false),
        QStringLiteral("FF0000"));
}
