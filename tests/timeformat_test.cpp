#include "stamp/timeformat.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;

namespace {

// A fixed regional set whose separators differ from the format letters' defaults, so that every
// "/" and ":" token shows where it came from.
RegionalSettings testRegion()
{
    RegionalSettings r = RegionalSettings::english();
    r.dateSeparator = QLatin1Char('-');
    r.timeSeparator = QLatin1Char(':');
    r.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    r.longDateFormat = QStringLiteral("dddd d mmmm yyyy");
    r.shortTimeFormat = QStringLiteral("hh:nn");
    r.longTimeFormat = QStringLiteral("hh:nn:ss");
    r.eraName = QStringLiteral("AD");
    return r;
}

LocalTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return *tryEncodeDateTime({y, mo, d, h, mi, s, ms});
}

const LocalTime kThursday = at(2010, 5, 13, 14, 5, 9);

} // namespace

TEST(TimeFormat, DialectTable)
{
    struct Case
    {
        const char16_t *format;
        LocalTime value;
        const char16_t *expected;
    };
    const LocalTime morning = at(2010, 5, 13, 0, 7, 3, 7);
    const LocalTime late = at(2010, 5, 13, 14, 37, 9);
    const Case cases[] = {
        // The documented examples.
        {u"yyyy'年'mm'月'dd'日' hh:mm:ss", kThursday, u"2010年05月13日 14:05:09"},
        {u"yy-M-d H:m:s", kThursday, u"10-5-13 14:5:9"},
        {u"yyyy'/'mm'/'dd hh:mm:ss", kThursday, u"2010/05/13 14:05:09"},
        {u"'通道1：'                               yyyy.mm.dd hh:mm:ss", kThursday,
         u"通道1：                               2010.05.13 14:05:09"},
        // Separators come from the regional set; "\R" is plain text to the dialect.
        {u"yyyy/mm/dd hh:nn:ss", kThursday, u"2010-05-13 14:05:09"},
        {u"hh:mm:ss\\Ryyyy.mm.dd", kThursday, u"14:05:09\\R2010.05.13"},
        // m is minutes only right after an h token.
        {u"mm:hh", late, u"05:14"},
        {u"hh mm", late, u"14 37"},
        {u"hh'x'mm", late, u"14x37"}, // quoted letters are not seen
        {u"hhxmm", late, u"14x05"},   // x is a letter: it breaks the h-m link
        {u"h:m, mm", late, u"14:37, 05"},
        {u"hh:mm:mm", late, u"14:37:05"},
        {u"HH:MM:SS", late, u"14:37:09"},
        {u"Hh:mM", late, u"14:37"}, // runs are case-insensitive
        // Years, months, days and their names.
        {u"y yy yyy yyyy", kThursday, u"10 10 2010 2010"},
        {u"m mm mmm mmmm mmmmm", kThursday, u"5 05 May May May"},
        {u"d dd ddd dddd", kThursday, u"13 13 Thu Thursday"},
        {u"aaa aaaa", kThursday, u"Thu Thursday"},
        {u"ddddd|dddddd", kThursday, u"2010-05-13|Thursday 13 May 2010"},
        {u"t|tt", kThursday, u"14:05|14:05:09"},
        {u"c", kThursday, u"2010-05-13 14:05:09"},
        {u"", kThursday, u"2010-05-13 14:05:09"},
        {u"", at(2010, 5, 13, 0, 0, 0), u"2010-05-13"},
        {u"z zz zzz zzzz", morning, u"7 07 007 007"},
        {u"n nn s ss", morning, u"7 07 3 03"},
        // The 12-hour clock.
        {u"hh:nn am/pm", kThursday, u"02:05 pm"},
        {u"hh:nn AM/PM", morning, u"12:07 AM"},
        {u"h:nn A/P", kThursday, u"2:05 P"},
        {u"h:nn ampm", kThursday, u"2:05 PM"},
        {u"h:nn aMpM", morning, u"12:07 AM"},
        {u"hh:nn am/pm hh", kThursday, u"02:05 pm 02"}, // stays switched
        {u"hh h am/pm", kThursday, u"14 2 pm"},         // only the last h before it switches
        {u"hh 'am/pm'", kThursday, u"14 am/pm"},        // quoted: no switch
        {u"hh ab", kThursday, u"14 ab"},                // an a that begins no marker
        // Quotes, unknown letters and other characters.
        {u"'yyyy\"mm' \"dd'\"", kThursday, u"yyyy\"mm dd'"},
        {u"'unclosed yyyy", kThursday, u"unclosed yyyy"},
        {u"bijkloqruvwx", kThursday, u"bijkloqruvwx"},
        {u"(R)(L)\\ 年", kThursday, u"(R)(L)\\ 年"},
        {u"g gg e eee", kThursday, u"AD AD 10 2010"},
    };
    const RegionalSettings region = testRegion();
    for (const Case &c : cases) {
        const QString format = QString::fromUtf16(c.format);
        EXPECT_EQ(formatDateTime(format, c.value, region), QString::fromUtf16(c.expected))
            << "format " << format.toStdString();
    }
}

TEST(TimeFormat, CompositeFormatsExpandOnlyOnce)
{
    RegionalSettings region = testRegion();
    region.shortDateFormat = QStringLiteral("yyyy/mm/dd[t][c]");
    // Top level: ddddd expands; inside it t and c reach the third level and give nothing but
    // the blank that c puts ahead of a time that is not midnight.
    EXPECT_EQ(formatDateTime(QStringLiteral("ddddd"), kThursday, region),
              QStringLiteral("2010-05-13[][ ]"));
}

TEST(TimeFormat, SystemRegionKeepsDialectLettersApart)
{
    const RegionalSettings region = RegionalSettings::fromLocale(QLocale(QLocale::German));
    EXPECT_EQ(region.dateSeparator, QLatin1Char('.'));
    // Qt's "HH:mm" is hours and minutes; the dialect must not read the minutes as a month.
    EXPECT_EQ(formatDateTime(QStringLiteral("t"), at(2010, 5, 13, 14, 5, 9), region),
              QStringLiteral("14:05"));
    EXPECT_EQ(formatDateTime(QStringLiteral("ddddd"), kThursday, region),
              QStringLiteral("13.05.10"));
    EXPECT_EQ(dialectFromQtFormat(QStringLiteral("d 'de' MMMM 'de' yyyy h:mm AP t")),
              QStringLiteral("d \"de\" mmmm \"de\" yyyy h:nn AMPM"));
}

TEST(TimeFormat, SplitsLinesAndReadsTheAlignmentMarker)
{
    struct Case
    {
        const char16_t *format;
        const char16_t *line1;
        const char16_t *line2;
        Line2Align align;
        const char16_t *drawn;
    };
    const Case cases[] = {
        {u"hh:mm:ss\\Ryyyy.mm.dd", u"14:05:09", u"2010.05.13", Line2Align::Centre, u"2010.05.13"},
        {u"hh:mm:ss\\R(R)yyyy.mm.dd", u"14:05:09", u"(R)2010.05.13", Line2Align::Right,
         u"2010.05.13"},
        {u"hh:mm:ss\\R(L)yyyy", u"14:05:09", u"(L)2010", Line2Align::Left, u"2010"},
        {u"hh:mm:ss\\R(l)yyyy", u"14:05:09", u"(l)2010", Line2Align::Centre, u"(l)2010"},
        {u"hh:mm:ss\\Ryyyy(R)", u"14:05:09", u"2010(R)", Line2Align::Centre, u"2010(R)"},
        {u"(R)hh\\Ryyyy", u"(R)14", u"2010", Line2Align::Centre, u"2010"},
        {u"hh:mm:ss", u"14:05:09", u"", Line2Align::Centre, u""},
        {u"hh:mm:ss\\R", u"14:05:09", u"", Line2Align::Centre, u""},
        {u"hh\\Rmm\\Rss", u"14", u"05\\R09", Line2Align::Centre, u"05\\R09"},
        {u"hh\\rss", u"14\\r09", u"", Line2Align::Centre, u""}, // case-sensitive separator
    };
    const RegionalSettings region = testRegion();
    for (const Case &c : cases) {
        const QString format = QString::fromUtf16(c.format);
        // The per-frame way and the preview's way agree when line 1's format is not empty.
        const StampText whole = splitStampText(formatDateTime(format, kThursday, region));
        const StampText halves = composeStampText(format, kThursday, region);
        for (const StampText &t : {whole, halves}) {
            EXPECT_EQ(t.line1, QString::fromUtf16(c.line1)) << format.toStdString();
            EXPECT_EQ(t.line2, QString::fromUtf16(c.line2)) << format.toStdString();
            EXPECT_EQ(t.hasLine2(), c.line2[0] != 0);
            EXPECT_EQ(t.line2Align(), c.align) << format.toStdString();
            EXPECT_EQ(t.line2Drawn(), QString::fromUtf16(c.drawn)) << format.toStdString();
        }
    }
}

TEST(TimeFormat, EmptyFirstLineDiffersBetweenTheTwoWays)
{
    const RegionalSettings region = testRegion();
    const QString format = QStringLiteral("\\Ryyyy");
    const StampText whole = splitStampText(formatDateTime(format, kThursday, region));
    EXPECT_EQ(whole.line1, QString());
    EXPECT_EQ(whole.line2, QStringLiteral("2010"));
    const StampText halves = composeStampText(format, kThursday, region);
    EXPECT_EQ(halves.line1, QStringLiteral("2010-05-13 14:05:09")); // empty means "c"
    EXPECT_EQ(halves.line2, QStringLiteral("2010"));
}

TEST(TimeFormat, FoldsImplausibleYearsBackACentury)
{
    EXPECT_EQ(foldYear(at(2085, 3, 5, 4, 34, 56)), at(1985, 3, 5, 4, 34, 56));
    EXPECT_EQ(foldYear(at(2080, 1, 1, 0, 0, 0)), at(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(foldYear(at(2079, 12, 31, 23, 59, 59)), at(2079, 12, 31, 23, 59, 59));
    EXPECT_EQ(foldYear(at(2080, 2, 29, 12, 0, 0)), at(1980, 2, 29, 12, 0, 0));
    EXPECT_EQ(foldYear(at(2400, 2, 29, 12, 0, 0)), at(2300, 2, 28, 12, 0, 0));
}
