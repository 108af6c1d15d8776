/*
 * Feeds hand-built report texts to the date reader and the field readers and pins what comes back.
 * The small helpers build the input: one pads a field line, another stacks lines under a "General"
 * heading, and the rest make times and turn results into text, so that a missing value compares
 * like the others. The date tests vary the tag writing, the file extension, the clock bias and the
 * modification time. The later tests compare normaliseReport with a slow reference chain, because
 * the readers' patterns are matched against its output.
 */
#include "media/report_time_reader.h"

#include <gtest/gtest.h>

#include <QDir>

#include "av/mediainfo_report.h"
#include "media/report_readers.h"
#include "media_fixtures.h"
#include "test_support.h"

using namespace marvane;

namespace {

// The name is padded to 41 columns before the colon, which gives the readers a long run of blanks
// to collapse. The value is decoded as UTF-8, so that the degree sign in "270°" survives; the name
// is taken as Latin-1.
QString line(const char *name, const char *value)
{
    return QString::fromLatin1(name).leftJustified(41, QLatin1Char(' ')) + QLatin1String(": ")
           + QString::fromUtf8(value) + QLatin1Char('\n');
}

// Fields keep the order they are given in and a name may occur twice. The blank line at the end
// closes the section.
QString report(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    QString text = QStringLiteral("General\n");
    for (const auto &[name, value] : fields)
        text += line(name, value);
    return text + QLatin1Char('\n');
}

// The optional is dereferenced without a check, so the arguments must form a real calendar date
// and time.
LocalTime at(int y, int mo, int d, int h, int mi, int s)
{
    return *tryEncodeDateTime({y, mo, d, h, mi, s, 0});
}

// An absent time becomes "(none)", so that a failed comparison prints text and no empty optional
// is dereferenced.
QString iso(const std::optional<LocalTime> &v)
{
    return v ? toIsoText(*v) : QStringLiteral("(none)");
}

// The bias is in minutes and is subtracted from UTC to get local time: 04:34:56 with -480 gives
// 12:34:56, and with -30 it gives 05:04:56.
constexpr int kChina = -480;
// A modification time far from any tag value, so that the local-time exception never applies.
const UtcTime kFarMtime = onUtcClock(at(2020, 1, 1, 0, 0, 0));

} // namespace

TEST(ReportTimeReader, UtcTagsInBothWritingsAreConvertedToLocalTime)
{
    for (const char *value : {"UTC 2009-03-05 04:34:56", "2009-03-05 04:34:56 UTC"}) {
        SCOPED_TRACE(value);
        // Both tags carry the same value because that is what keeps the seconds and sets the
        // endpoint mark. A tagged date alone loses its seconds, and a differing one clears the
        // mark, as the cases of TagForms show.
        const QString r = report({{"Encoded date", value}, {"Tagged date", value}});
        const ReportTime t
            = readReportTime("/v/clip.mov", MetadataReport(r), 60'000'000, kChina, kFarMtime);
        EXPECT_EQ(iso(t.value), "2009-03-05 12:34:56");
        EXPECT_TRUE(t.endpointMark);
        EXPECT_FALSE(t.invalidDate);
    }
}

TEST(ReportTimeReader, KeepsUtcValueWhereTheCameraWroteLocalTimeOrTheFileIsMp4)
{
    const QString r = report(
        {{"Encoded date", "2009-03-05 04:34:56 UTC"}, {"Tagged date", "2009-03-05 04:34:56 UTC"}});
    // Started (modification time minus duration, local) in the 04:00 hour of that day.
    const UtcTime mtimeUtc = onUtcClock(at(2009, 3, 4, 20, 41, 0)); // 04:41 local, 60 s long
    // The modification time, 20:41 UTC, is 04:41 local on 5 March; less the 60 s duration,
    // recording began at 04:40. That shares the hour of the tag's 04:34:56, so the tag is taken as
    // local already and is not shifted by eight hours.
    EXPECT_EQ(
        iso(readReportTime("/v/clip.mov", MetadataReport(r), 60'000'000, kChina, mtimeUtc).value),
        "2009-03-05 04:34:56");
    // The far modification time rules out the exception above, so it is the extension, matched
    // here in capitals, that keeps the value unshifted.
    EXPECT_EQ(
        iso(readReportTime("/v/clip.MP4", MetadataReport(r), 60'000'000, kChina, kFarMtime).value),
        "2009-03-05 04:34:56");
    // A bias under one hour never keeps the value as local time.
    EXPECT_EQ(
        iso(readReportTime("/v/clip.mov", MetadataReport(r), 60'000'000, -30, mtimeUtc).value),
        "2009-03-05 05:04:56");
}

TEST(ReportTimeReader, TagForms)
{
    struct Case
    {
        const char *name;
        // Holds the whole report text and not a field list, so that a case can also be an empty
        // report.
        QString report;
        const char *expected;
        bool endpoint;
    };
    // The zero-time and bare-date cases differ on purpose: an encoded date that says 00:00:00 is
    // passed over for the next tag, while a recorded date with no time at all is accepted as
    // midnight without the endpoint mark. An ICRT time completes such a date and sets the mark.
    // Values without "UTC" are not shifted.
    const Case cases[] = {
        {"tagged UTC alone is taken to the minute",
         report({{"Tagged date", "UTC 2009-03-05 04:34:56"}}), "2009-03-05 12:34:00", true},
        {"tagged UTC alone, newer writing", report({{"Tagged date", "2009-03-05 04:34:56 UTC"}}),
         "2009-03-05 12:34:00", true},
        {"AVI day-of-week form", report({{"Mastered date", "THU MAR 05 12:34:56 2009"}}),
         "2009-03-05 12:34:56", false},
        {"zero time skips to the next tag name",
         report({{"Encoded date", "UTC 2009-03-05 00:00:00"},
                 {"Recorded date", "2010-01-02 03:04:05"}}),
         "2010-01-02 03:04:05", true},
        {"DV recording date with milliseconds is local",
         report({{"Recorded date", "2009-03-05 04:34:56.000"}}), "2009-03-05 04:34:56", true},
        {"differing tagged date clears the endpoint mark",
         report({{"Encoded date", "UTC 2009-03-05 04:34:56"},
                 {"Tagged date", "UTC 2009-03-05 04:35:56"}}),
         "2009-03-05 12:34:56", false},
        {"bare date", report({{"Recorded date", "2009-03-05"}}), "2009-03-05 00:00:00", false},
        {"bare date with ICRT time",
         report({{"Recorded date", "2009-03-05"}, {"ICRT", "12:34:56"}}), "2009-03-05 12:34:56",
         true},
        {"no dates", report({{"Format", "MPEG-4"}}), "(none)", false},
        {"empty report", QString(), "(none)", false},
    };
    // A zero duration and the far modification time keep the local-time exception out of these
    // cases, so each result depends on the report alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTime t
            = readReportTime("/v/a.mov", MetadataReport(c.report), 0, kChina, kFarMtime);
        EXPECT_EQ(iso(t.value), c.expected);
        EXPECT_EQ(t.endpointMark, c.endpoint);
    }
}

TEST(ReportTimeReader, NoCalendarDateGivesNoValueAndSaysSo)
{
    // Out-of-range parts are not rolled over: 30 February does not become 2 March, and 24:00:00
    // does not become the next midnight. The flag lets a caller report a bad date instead of
    // treating it as a usable one.
    for (const char *value : {"2009-02-30 12:00:00", "2009-13-01 12:00:00", "2009-03-05 24:00:00",
                              "UTC 2009-00-05 12:00:00"}) {
        SCOPED_TRACE(value);
        const ReportTime t = readReportTime(
            "/v/a.mov", MetadataReport(report({{"Encoded date", value}})), 0, kChina, kFarMtime);
        EXPECT_FALSE(t.value);
        EXPECT_TRUE(t.invalidDate);
    }
}

TEST(ReportReaders, FieldsOfARealReportLayout)
{
    // Each field is repeated the way a full report does it, first as a raw number and then in
    // readable form. The readers must cope with both: 2960.000000 gives 2960 ms, and the aspect
    // text is the first line's "1.778", not "16:9".
    const MetadataReport r(QStringLiteral("General\n") + line("Duration", "2960.000000")
                           + line("Duration", "2 s 960 ms") + line("Frame rate", "29.970")
                           + QStringLiteral("\nVideo\n") + line("Display aspect ratio", "1.778")
                           + line("Display aspect ratio", "16:9") + line("Rotation", "270.000")
                           + line("Rotation", "270°") + line("Scan type", "Interlaced"));
    EXPECT_EQ(reportDurationMs(r), 2960);
    EXPECT_EQ(readRotation(r), 270);
    EXPECT_EQ(interlacedText(r), "YES");
    EXPECT_EQ(displayAspectText(r), "1.778");
    EXPECT_EQ(frameRateText(r), "29.970");
    EXPECT_EQ(is16x9Text(r), "YES");
    EXPECT_EQ(is4x3Text(r), "NO");
    // A text with no usable field gives 0, "NO" or an empty string, so callers need no separate
    // check for a missing report.
    for (const QString &text : {QString(), QStringLiteral("garbage\n\n: : :")}) {
        const MetadataReport empty(text);
        EXPECT_EQ(reportDurationMs(empty), 0);
        EXPECT_EQ(readRotation(empty), 0);
        EXPECT_EQ(interlacedText(empty), "NO");
        EXPECT_EQ(displayAspectText(empty), "");
        EXPECT_EQ(frameRateText(empty), "");
    }
    EXPECT_EQ(readRotation(MetadataReport(line("Rotation", "90.000"))), 90);
    // The aspect's line wherever it stands: first, last without a line end, ended by CR LF.
    const QString aspect = line("Display aspect ratio", "4:3");
    const QString lastWithoutEnd = QStringLiteral("General\n") + aspect.chopped(1);
    const QString crlf = QStringLiteral("General\r\n") + aspect.chopped(1) + QStringLiteral("\r\n")
                         + line("Frame rate", "25.000");
    for (const QString &text : {aspect, lastWithoutEnd, crlf}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(displayAspectText(MetadataReport(text)), "4:3");
    }
}

namespace {

// The chain of whole-text replacements the readers' patterns were written against, step by step.
QString normalisedByTheReplacementChain(QString text)
{
    // The text's own colons are hidden behind a marker first, so that the later removal of ": "
    // hits only colons made from slashes and hyphens. "a / b" becomes "a : b", then "a  b", then
    // "a b", while the colons of 04:34:56 come back untouched.
    text.replace(QLatin1String(":"), QLatin1String("&$*"));
    text.replace(QLatin1String("/"), QLatin1String(":"));
    text.replace(QLatin1String("-"), QLatin1String(":"));
    text.replace(QLatin1String(": "), QLatin1String(" "));
    // A literal "&$*" in the input also turns into a colon here, which is why the texts below
    // include it and pieces of it.
    text.replace(QLatin1String("&$*"), QLatin1String(":"));
    // Each pass halves a run of blanks, rounding up. Eleven passes bring 2048 blanks down to one
    // but leave two of 2049, and normaliseReport has to reproduce that limit too.
    for (int i = 0; i < 11; ++i)
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

} // namespace

// Whatever a report holds, normalising it gives what the replacement chain gives, byte for byte:
// every reader's pattern depends on it.
TEST(ReportReaders, NormalisationIsTheReplacementChainExactly)
{
    // The strings put separators at the ends, side by side and next to marker pieces. In the long
    // runs added below, the "- " turns into one more blank, so n = 2047 is the longest that still
    // collapses to a single one.
    QStringList texts = {
        QString(),
        QStringLiteral("/"),
        QStringLiteral("-"),
        QStringLiteral(" - / "),
        QStringLiteral("a / b"),
        QStringLiteral("x- y"),
        QStringLiteral("- -"),
        QStringLiteral("-  :  /"),
        QStringLiteral("2009-03-05 04:34:56 UTC"),
        QStringLiteral("&$*"),
        QStringLiteral("&$:"),
        QStringLiteral("&&$**&$"),
        QStringLiteral("&$-*"),
        QStringLiteral("a&$*b: c::  d"),
        QStringLiteral("&$/ *"),
        QStringLiteral("caf\u00e9 / \u4e2d-\u6587\r\n: x\t-\n"),
        QStringLiteral("ends with /"),
        QStringLiteral("ends with - "),
    };
    // Runs of blanks about the eleven halvings' limit.
    for (const int n : {2, 3, 2047, 2048, 2049, 4096, 4097, 9000})
        texts << QStringLiteral("a") + QString(n, QLatin1Char(' ')) + QStringLiteral("- b");
    const QDir fixtures(mediaFixtureDir());
    ASSERT_FALSE(fixtures.path().isEmpty());
    int reports = 0;
    for (const QFileInfo &file : fixtures.entryInfoList(QDir::Files)) {
        const QString report = getfileinfo(file.filePath());
        if (!report.isEmpty()) {
            texts << report;
            ++reports;
        }
    }
    // Files that give no report are skipped above, so this lower bound keeps the comparison from
    // quietly shrinking to the hand-written strings.
    EXPECT_GE(reports, 10);
    // Each text twice running, after another one: asking again for the same text gives the same
    // answer, whatever was asked before.
    for (const QString &text : texts)
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(normaliseReport(text), normalisedByTheReplacementChain(text))
                << "pass " << pass << ": " << text.left(200).toStdString();
}

TEST(ReportReaders, NormalisationCollapsesPaddingAndDateSeparators)
{
    // The 29 blanks after "Encoded date" shrink to one, the field's own colon stays, and the
    // hyphens in the date become colons. A pattern therefore sees one date separator, whether the
    // report used hyphens or, as below, slashes.
    EXPECT_EQ(normaliseReport(line("Encoded date", "UTC 2009-03-05 12:34:56")),
              "Encoded date : UTC 2009:03:05 12:34:56\n");
    EXPECT_EQ(normaliseReport(line("Recorded date", "2009/03/05")), "Recorded date : 2009:03:05\n");
}
