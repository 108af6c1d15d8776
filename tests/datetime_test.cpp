#include "base/datetime.h"

#include <limits>

#include <gtest/gtest.h>

#include "base/legacydays.h"
#include "test_support.h"

using namespace marvane;
using namespace std::chrono_literals;

TEST(DateTime, EncodesKnownDays)
{
    const auto days
        = [](int y, int m, int d) { return toLegacyDays(LocalTime{*tryEncodeDate(y, m, d)}); };
    // Day 0 itself is the stored form's "none".
    EXPECT_EQ(toLegacyDays(LocalTime{*tryEncodeDate(1899, 12, 30)}), 0.0);
    EXPECT_EQ(days(1900, 1, 1), 2.0);
    EXPECT_EQ(days(2009, 3, 5), 39877.0);
    EXPECT_EQ(days(2000, 2, 29), 36585.0);
    EXPECT_EQ(isoOf(fromLegacyDays(39877.0)), QStringLiteral("2009-03-05 00:00:00"));
}

TEST(DateTime, RefusesImpossibleFieldsWithAReason)
{
    struct Case
    {
        DateParts parts;
        const char *says;
    };
    const Case cases[] = {
        {{2009, 3, 0, 0, 0, 0, 0}, "day 0"},       {{2009, 13, 1, 0, 0, 0, 0}, "month 13"},
        {{2009, 2, 30, 0, 0, 0, 0}, "day 30"},     {{2009, 2, 29, 0, 0, 0, 0}, "day 29"},
        {{2009, 3, 5, 24, 0, 0, 0}, "24:00:00"},   {{2009, 3, 5, 12, 60, 0, 0}, "12:60:00"},
        {{2009, 3, 5, 12, 0, 60, 0}, "12:00:60"},  {{0, 1, 1, 0, 0, 0, 0}, "year 0"},
        {{10000, 1, 1, 0, 0, 0, 0}, "year 10000"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(tryEncodeDateTime(c.parts, &error).has_value()) << c.says;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
}

TEST(DateTime, DecodeRoundTripsAndCarriesIntoTheNextDay)
{
    const DateParts p{2009, 3, 5, 12, 34, 56, 0};
    const LocalTime v = *tryEncodeDateTime(p);
    EXPECT_EQ(decodeDateTime(v), p);
    EXPECT_EQ(toIsoText(v), QStringLiteral("2009-03-05 12:34:56"));
    // A stored 0.9999999999 rounds to midnight of the next day, never to 24:00:00.
    EXPECT_EQ(isoOf(fromLegacyDays(39877.9999999999)), QStringLiteral("2009-03-06 00:00:00"));
}

// Before the stored form's day 0 its day counts down while the time of day counts up from
// midnight (-2.25 is 1899-12-28 06:00): a time must not carry the value into the next day.
TEST(DateTime, TimesBeforeDayZeroStayOnTheirDay)
{
    EXPECT_EQ(toLegacyDays(*tryEncodeDateTime({1899, 12, 28, 6, 0, 0, 0})), -2.25);
    EXPECT_EQ(isoOf(fromLegacyDays(-2.25)), QStringLiteral("1899-12-28 06:00:00"));
    for (const DateParts &p :
         {DateParts{1899, 12, 29, 23, 0, 0, 0}, DateParts{999, 12, 31, 23, 59, 59, 999},
          DateParts{1, 1, 1, 0, 0, 1, 0}}) {
        SCOPED_TRACE(p.year);
        EXPECT_EQ(decodeDateTime(*tryEncodeDateTime(p)), p);
        EXPECT_EQ(decodeDateTime(*fromLegacyDays(toLegacyDays(*tryEncodeDateTime(p)))), p);
    }
}

// The stored form's 0 is "none", and so is a count no reading can have.
TEST(DateTime, StoredDayCountsOutsideTheCalendarAreNone)
{
    for (const double days : {0.0, 1e-10, -1e-10, 1e300, -700000.0, 2958466.0,
                              std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(days);
        EXPECT_FALSE(fromLegacyDays(days));
    }
    EXPECT_EQ(toLegacyDays(std::nullopt), 0.0);
    // The JSON lines have always written a time not known as day 0.
    EXPECT_EQ(legacyIsoText(std::nullopt), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(isoOf(fromLegacyDays(-693593.0)), QStringLiteral("0001-01-01 00:00:00"));
}

TEST(DateTime, AddSecondsIsExactOverManySteps)
{
    LocalTime v = *tryEncodeDateTime({2009, 12, 31, 23, 59, 0, 0});
    for (int i = 0; i < 3600; ++i)
        v += 1s;
    EXPECT_EQ(toIsoText(v), QStringLiteral("2010-01-01 00:59:00"));
    EXPECT_EQ(toIsoText(v - 3600s), QStringLiteral("2009-12-31 23:59:00"));
}

TEST(DateTime, LocalConversionSubtractsTheBias)
{
    const UtcTime utc = onUtcClock(*tryEncodeDateTime({2009, 3, 5, 4, 34, 56, 0}));
    EXPECT_EQ(toIsoText(utcToLocal(utc, -480)), QStringLiteral("2009-03-05 12:34:56"));
    EXPECT_EQ(toIsoText(utcToLocal(utc, 300)), QStringLiteral("2009-03-04 23:34:56"));
}

TEST(DateTime, UnixSecondsRoundTrip)
{
    const UtcTime t{std::chrono::seconds{1236227696}};
    EXPECT_EQ(toIsoText(utcClockReading(t)), QStringLiteral("2009-03-05 04:34:56"));
    EXPECT_EQ(onUtcClock(utcClockReading(t)), t);
}

// The four ways the program writes an offset share one rule; a wrong sign, a lost half hour or a
// missing pad shows up here against hand-written texts.
TEST(DateTime, OffsetTextsKeepSignHalfHoursAndPadding)
{
    struct Case
    {
        int minutes;
        OffsetSign sign;
        int hourDigits;
        const char *text;
    } cases[] = {
        {-330, OffsetSign::None, 1, "5:30"},       {480, OffsetSign::None, 1, "8:00"},
        {-480, OffsetSign::PlusMinus, 1, "±8:00"}, {0, OffsetSign::PlusMinus, 1, "±0:00"},
        {330, OffsetSign::Signed, 1, "+5:30"},     {-45, OffsetSign::Signed, 1, "-0:45"},
        {540, OffsetSign::Signed, 2, "+09:00"},    {-300, OffsetSign::Signed, 2, "-05:00"},
        {0, OffsetSign::Signed, 2, "+00:00"},      {-765, OffsetSign::Signed, 2, "-12:45"},
        {825, OffsetSign::Signed, 2, "+13:45"},
    };
    // For -45 the hour is 0, so the sign has to come from the minutes and not from the hour. The
    // expected text is read as UTF-8 because of the ± sign.
    for (const Case &c : cases)
        EXPECT_EQ(offsetClockText(c.minutes, c.sign, c.hourDigits), QString::fromUtf8(c.text))
            << c.minutes;
    EXPECT_EQ(utcOffsetText(-210), QStringLiteral("-03:30"));
    EXPECT_EQ(timeZoneOffsetText(210), QStringLiteral("3:30"));
}
