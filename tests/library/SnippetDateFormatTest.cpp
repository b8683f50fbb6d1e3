#include "library/SnippetDateFormat.h"

#include <gtest/gtest.h>

using namespace brindlet;
using namespace Qt::StringLiterals;

namespace {

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

TEST(SnippetDateFormat, TodayAndEarlierDaysFollowTheGivenZoneAndLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(berlin.isValid() && newYork.isValid());
    const QDateTime now = utc("2026-12-17T10:00:00Z");
    const struct {
        QLocale locale;
        QTimeZone zone;
        const char* createdAt;
        QString shown;
    } cases[] = {
        // 23:30 UTC on the 16th is already the 17th in Berlin: today, so the time alone.
        { us, berlin, "2026-12-16T23:30:00Z", QLocale(us).toString(QTime(0, 30), QLocale::ShortFormat) },
        // The same moment is still the 16th in New York: the day before, so the date alone.
        { us, newYork, "2026-12-16T23:30:00Z", u"Dec 16, 2026"_s },
        { german, berlin, "2026-03-02T08:00:00Z", german.toString(QDate(2026, 3, 2), u"d. MMM yyyy"_s) },
        // Summer time: 22:30 UTC on 30 June is 00:30 on 1 July in Berlin.
        { us, berlin, "2026-06-30T22:30:00Z", u"Jul 1, 2026"_s },
    };
    for (const auto& c : cases) {
        const SnippetDateFormat format(c.locale, c.zone);
        EXPECT_EQ(format.text(utc(c.createdAt), now), c.shown) << c.createdAt << " " << c.zone.id().constData();
    }
    // No creation date reads as now.
    EXPECT_EQ(SnippetDateFormat(us, berlin).text(std::nullopt, now), us.toString(QTime(11, 0), QLocale::ShortFormat));
}

TEST(SnippetDateFormat, AbbreviatedDateDropsTheWeekdayAndShortensTheMonth)
{
    const QString format = SnippetDateFormat::abbreviatedDateFormat(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(format.contains(u"dddd"_s)) << format.toStdString();
    EXPECT_FALSE(format.contains(u"MMMM"_s)) << format.toStdString();
    EXPECT_EQ(
        QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate(2026, 12, 16), format), u"Dec 16, 2026"_s);
}
