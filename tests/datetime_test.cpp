#include "base/datetime.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;

TEST(DateTime, EncodesKnownDays)
{
    EXPECT_EQ(*tryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*tryEncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(*tryEncodeDate(2009, 3, 5), 39877.0);
    EXPECT_EQ(*tryEncodeDate(2000, 2, 29), 36585.0);
}

TEST(DateTime, RefusesImpossibleFieldsWithAReason)
{
    struct Case
    {
        DateParts parts;
        const char *says;
    };
    const Case cases[] = {
        {{2009, 3, 0, 0, 0, 0, 0}, "day 0"},      {{2009, 13, 1, 0, 0, 0, 0}, "month 13"},
        {{2009, 2, 30, 0, 0, 0, 0}, "day 30"},    {{2009, 2, 29, 0, 0, 0, 0}, "day 29"},
        {{2009, 3, 5, 24, 0, 0, 0}, "24:00:00"},  {{2009, 3, 5, 12, 60, 0, 0}, "12:60:00"},
        {{2009, 3, 5, 12, 0, 60, 0}, "12:00:60"},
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
    const DateTimeValue v = *tryEncodeDateTime(p);
    EXPECT_EQ(decodeDateTime(v), p);
    EXPECT_EQ(toIsoText(v), QStringLiteral("2009-03-05 12:34:56"));
    // 0.9999999999 rounds to midnight of the next day, never to 24:00:00.
    EXPECT_EQ(toIsoText(39877.9999999999), QStringLiteral("2009-03-06 00:00:00"));
}

// Before the calendar's day 0 the day counts down while the time of day counts up from midnight
// (-2.25 is 1899-12-28 06:00): a time must not carry the value into the next day.
TEST(DateTime, TimesBeforeDayZeroStayOnTheirDay)
{
    EXPECT_EQ(*tryEncodeDateTime({1899, 12, 28, 6, 0, 0, 0}), -2.25);
    for (const DateParts &p :
         {DateParts{1899, 12, 29, 23, 0, 0, 0}, DateParts{999, 12, 31, 23, 59, 59, 999},
          DateParts{1, 1, 1, 0, 0, 1, 0}}) {
        SCOPED_TRACE(p.year);
        EXPECT_EQ(decodeDateTime(*tryEncodeDateTime(p)), p);
    }
}

TEST(DateTime, AddSecondsIsExactOverManySteps)
{
    DateTimeValue v = *tryEncodeDateTime({2009, 12, 31, 23, 59, 0, 0});
    for (int i = 0; i < 3600; ++i)
        v = addSeconds(v, 1);
    EXPECT_EQ(toIsoText(v), QStringLiteral("2010-01-01 00:59:00"));
    EXPECT_EQ(toIsoText(addSeconds(v, -3600)), QStringLiteral("2009-12-31 23:59:00"));
}

TEST(DateTime, LocalConversionSubtractsTheBias)
{
    const DateTimeValue utc = *tryEncodeDateTime({2009, 3, 5, 4, 34, 56, 0});
    EXPECT_EQ(toIsoText(utcToLocal(utc, -480)), QStringLiteral("2009-03-05 12:34:56"));
    EXPECT_EQ(toIsoText(utcToLocal(utc, 300)), QStringLiteral("2009-03-04 23:34:56"));
}

TEST(DateTime, UnixSecondsRoundTrip)
{
    EXPECT_EQ(toIsoText(fromUnixSeconds(1236227696)), QStringLiteral("2009-03-05 04:34:56"));
    EXPECT_EQ(toUnixSeconds(fromUnixSeconds(1236227696)), 1236227696.0);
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
    for (const Case &c : cases)
        EXPECT_EQ(offsetClockText(c.minutes, c.sign, c.hourDigits), QString::fromUtf8(c.text))
            << c.minutes;
    EXPECT_EQ(utcOffsetText(-210), QStringLiteral("-03:30"));
    EXPECT_EQ(timeZoneOffsetText(210), QStringLiteral("3:30"));
}
