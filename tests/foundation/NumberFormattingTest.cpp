/*
 * Pins the text and value conversions of numbers, the spacing constants, the debug log channel and
 * the reading of bundle entries. Most tests compare one call with one literal and share nothing.
 * The logger test is the exception: it swaps the process-wide Qt message handler and logging
 * rules, collects messages in a file-level list, and has to restore the handler before it ends.
 */
#include "foundation/NumberFormatting.h"
#include "foundation/Bundle.h"
#include "foundation/Logger.h"
#include "foundation/Metrics.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <limits>
#include <stdexcept>

using namespace plimsworth;

TEST(NumberFormatting, Doubles)
{
    // Two fraction digits at most, trailing zeros dropped, ties judged on the shortest decimal
    // that names the double. So 1.005 lies midway between 1.00 and 1.01, goes to the even 1.00 and
    // prints "1", while 9.995 goes to 10.00 and prints "10".
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        { 83.5, "83.5" },
        { 20, "20" },
        { 1024, "1024" },
        { 16777217.0, "16777217" }, // the double itself, not its single-precision neighbour
        { 0.125, "0.12" }, // halves to even
        { 0.375, "0.38" },
        { 2.5, "2.5" },
        { 2.0, "2" },
        { -3.75, "-3.75" },
        { 1.015, "1.02" }, // the decimal 1.015, not the binary value just below it
        { 1.005, "1" },
        { 9.995, "10" },
        { 0.999, "1" },
        { 0.1 + 0.2, "0.3" },
        { 1234567.891, "1234567.89" }, // no grouping
        { 0.005, "0" },
        { 0.0051, "0.01" },
        { -0.001, "0" }, // never "-0"
        { -0.0, "0" },
        { 0.0, "0" },
        { 1e-300, "0" },
        { 1e20, "100000000000000000000" },
        { 123456789012345678.0, "123456789012345680" },
        { std::numeric_limits<double>::quiet_NaN(), "NaN" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formattedString(c.value), QString::fromLatin1(c.expected)) << c.value;
    }
    // The infinities stay out of the table because its expected texts pass through fromLatin1(),
    // and Latin-1 has no infinity sign.
    EXPECT_EQ(formattedString(std::numeric_limits<double>::infinity()), QStringLiteral("∞"));
    EXPECT_EQ(formattedString(-std::numeric_limits<double>::infinity()), QStringLiteral("-∞"));
    EXPECT_EQ(formattedString(83.5f), QStringLiteral("83.5")); // floats widen exactly
}

TEST(NumberFormatting, Integers)
{
    EXPECT_EQ(formattedString(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(formattedString(-42), QStringLiteral("-42"));
    EXPECT_EQ(formattedString(0), QStringLiteral("0"));
    EXPECT_EQ(formattedString(qsizetype(9)), QStringLiteral("9"));
    // The magnitude of this minimum does not fit in a qint64, so code that negated the value
    // before printing digits would overflow.
    EXPECT_EQ(formattedString(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}

TEST(NumberFormatting, Conversions)
{
    EXPECT_EQ(Numbers::toDouble(3), 3.0);
    EXPECT_EQ(Numbers::toCGFloat(-7), -7.0);
    EXPECT_EQ(Numbers::toInt32(123), 123);
    EXPECT_EQ(Numbers::toInt(qint32(-5)), -5);
    // Conversion cuts toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(Numbers::toInt(2.9), 2);
    EXPECT_EQ(Numbers::toInt(-2.9), -2);
    // 16777217 is 2^24 + 1, which a float cannot hold; the tie goes to the even neighbour
    // 16777216.
    EXPECT_EQ(Numbers::toFloat(16777217.0), 16777216.0f);
}

TEST(Metrics, Spacing)
{
    EXPECT_EQ(Metrics::Spacing::extraSmall, 4);
    EXPECT_EQ(Metrics::Spacing::small, 8);
    EXPECT_EQ(Metrics::Spacing::medium, 16);
    EXPECT_EQ(Metrics::Spacing::large, 32);
    EXPECT_EQ(Metrics::Spacing::extraLarge, 48);
}

namespace {

// At file level because a Qt message handler is a plain function pointer and cannot carry captured
// state.
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Other categories and levels are dropped, so unrelated messages cannot upset the exact list
    // compared at the end.
    if (type == QtDebugMsg && qstrcmp(context.category, "plimsworth.main") == 0) {
        captured.append(message);
    }
}

} // namespace

TEST(Logger, DebugChannelIsOffUntilEnabled)
{
    captured.clear();
    previousHandler = qInstallMessageHandler(capture);
    const Logger& logger = Logger::main();
    EXPECT_STREQ(logger.category().categoryName(), "plimsworth.main");
    EXPECT_FALSE(logger.category().isDebugEnabled());
    logger.log(QStringLiteral("not written"));
    EXPECT_TRUE(captured.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("plimsworth.main.debug=true"));
    logger.log(QStringLiteral("The file could not be read."));
    // An exception is logged by its what() text.
    logger.log(std::runtime_error("disk full"));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previousHandler);

    EXPECT_EQ(captured, (QStringList { "The file could not be read.", "disk full" }));
    EXPECT_FALSE(logger.category().isDebugEnabled());
}

TEST(Bundle, Readers)
{
    const Bundle full(QVariantMap { { "CFBundleDisplayName", "Display" }, { "CFBundleName", "Name" },
        { "CFBundleShortVersionString", "2.1" }, { "CFBundleVersion", "421" } });
    EXPECT_EQ(full.appName(), QStringLiteral("Display"));
    EXPECT_EQ(full.appVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(full.appBuild(), QStringLiteral("421"));

    EXPECT_EQ(Bundle(QVariantMap { { "CFBundleName", "Name" } }).appName(), QStringLiteral("Name"));
    // A display name that is not text counts as absent, so the lookup falls through to
    // CFBundleName instead of turning 7 into "7".
    EXPECT_EQ(Bundle(QVariantMap { { "CFBundleDisplayName", 7 }, { "CFBundleName", "Name" } }).appName(),
        QStringLiteral("Name"));
    const Bundle numbers(QVariantMap { { "CFBundleDisplayName", 1 }, { "CFBundleShortVersionString", 2.0 } });
    EXPECT_EQ(numbers.appName(), std::nullopt);
    EXPECT_EQ(numbers.appVersion(), std::nullopt); // not text: none, not ""
    EXPECT_EQ(numbers.appBuild(), std::nullopt);
    const Bundle none(std::nullopt);
    EXPECT_EQ(none.appName(), std::nullopt);
    EXPECT_EQ(none.appVersion(), std::nullopt);

    EXPECT_EQ(Bundle::main().appName(), QStringLiteral("Brindlet"));
    EXPECT_EQ(Bundle::main().appVersion(), QStringLiteral(BRINDLET_VERSION));
}
