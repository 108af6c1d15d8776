// The readers of clocks that name their zone or give every frame its own time: ISO 8601 times with
// an offset (phones' creation-date key, Sony clip files), the Sony clip file itself, DJI's frame
// subtitles, and the zone conversions that take summer time into account.

#include <gtest/gtest.h>

#include <optional>

#include <QTimeZone>

#include "base/datetime.h"
#include "media/dji_srt_reader.h"
#include "media/quicktime_creationdate.h"
#include "media/timesources.h"
#include "media/xavc_reader.h"
#include "media/zonedtime.h"

using namespace marvane;

namespace {

LocalTime at(const char *iso)
{
    const QDateTime d = QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs);
    const QDate day = d.date();
    const QTime t = d.time();
    return *tryEncodeDateTime(
        {day.year(), day.month(), day.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

UtcTime utcAt(const char *iso)
{
    return onUtcClock(at(iso));
}

QString utcIso(UtcTime v)
{
    return toIsoText(utcClockReading(v));
}

QString isoMs(LocalTime v)
{
    const DateParts p = decodeDateTime(v);
    return toIsoText(v) + QStringLiteral(".%1").arg(p.millisecond, 3, 10, QLatin1Char('0'));
}

const QByteArray kClipFile
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<NonRealTimeMeta xmlns=\"urn:schemas-professionalDisc:nonRealTimeMeta:ver.2.00\">\n"
      "\t<Duration value=\"250\"/>\n"
      "\t<CreationDate value=\"2022-09-25T11:57:59+10:00\"/>\n"
      "\t<Device manufacturer=\"Sony\" modelName=\"ILCE-7M3\" serialNo=\"1\"/>\n"
      "</NonRealTimeMeta>\n";

} // namespace

TEST(ZonedIsoTime, ReadsTheOffsetFormsCamerasWriteAndRefusesTimesWithoutAZone)
{
    struct Case
    {
        const char *text;
        std::optional<const char *> local; // none: refused
        int offsetMinutes;
    };
    const Case cases[] = {
        {"2023-07-14T18:30:05+0200", "2023-07-14 18:30:05.000", 120},  // phones
        {"2022-09-25T11:57:59+10:00", "2022-09-25 11:57:59.000", 600}, // Sony
        {"2023-01-14T11:30:05-05:00", "2023-01-14 11:30:05.000", -300},
        {"2021-03-01T08:00:00.250+05:30", "2021-03-01 08:00:00.250", 330},
        {"2021-03-01T08:00:00Z", "2021-03-01 08:00:00.000", 0},
        // A fraction rounds to the millisecond, into the next day if need be, before the
        // calendar's day 0 as after it.
        {"0999-12-31T23:59:59.9995+14:00", "1000-01-01 00:00:00.000", 840},
        {"2021-03-01T08:00:00+01:60", std::nullopt, 0}, // no such minute
        {"  2021-03-01T08:00:00+01:00\r", "2021-03-01 08:00:00.000", 60},
        {"2021-03-01T08:00:00", std::nullopt, 0},       // local time of no known place
        {"2021-03-01 08:00:00+01:00", std::nullopt, 0}, // not ISO 8601
        {"2021-02-30T08:00:00+01:00", std::nullopt, 0}, // no calendar date
        {"2021-03-01T08:00:00+15:00", std::nullopt, 0}, // no zone is that far east
        {"", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ZonedTime> t = parseZonedIsoTime(QLatin1String(c.text));
        ASSERT_EQ(t.has_value(), c.local.has_value());
        if (t) {
            EXPECT_EQ(isoMs(t->local), QLatin1String(*c.local));
            EXPECT_EQ(t->offsetMinutes, c.offsetMinutes);
        }
    }
}

TEST(ZonedIsoTime, ThePhoneKeyIsReadFromItsOwnReportLine)
{
    const MetadataReport report(QStringLiteral(
        "General\nEncoded date                             : 2023-07-14 16:30:05 UTC\n"
        "com.apple.quicktime.creationdate         : 2023-07-14T18:30:05+0200\n"));
    const std::optional<ZonedTime> t = readQuickTimeCreationDate(report);
    ASSERT_TRUE(t);
    EXPECT_EQ(toIsoText(t->local), "2023-07-14 18:30:05");
    EXPECT_EQ(t->offsetMinutes, 120);
    EXPECT_FALSE(readQuickTimeCreationDate(MetadataReport(QStringLiteral(
        "General\nTitle : about com.apple.quicktime.creationdate : 2023-07-14T18:30:05+0200\n"))));
    // Listed as the recording date with its offset; a plain local recording date is no such key.
    const std::optional<ZonedTime> recorded = readQuickTimeCreationDate(
        MetadataReport(QStringLiteral("General\nRecorded date                            : "
                                      "2023-07-14T18:30:05+0200\n")));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->offsetMinutes, 120);
    EXPECT_FALSE(readQuickTimeCreationDate(MetadataReport(QStringLiteral(
        "General\nRecorded date                            : 2009-03-05 12:34:56\n"))));
}

// New York keeps summer time: 16:30Z is 12:30 in July (EDT, -4:00) and 11:30 in January (EST).
TEST(ZoneConversion, UsesTheOffsetInForceAtTheInstantNotTheStandardOne)
{
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    EXPECT_EQ(toIsoText(utcToZoneLocal(newYork, utcAt("2023-07-14T16:30:05"))),
              "2023-07-14 12:30:05");
    EXPECT_EQ(toIsoText(utcToZoneLocal(newYork, utcAt("2023-01-14T16:30:05"))),
              "2023-01-14 11:30:05");
    EXPECT_EQ(zoneOffsetMinutesAt(newYork, utcAt("2023-07-14T16:30:05")), -240);
    // Back again, including the day the clocks went forward (12 March 2023, 02:00 EST).
    EXPECT_EQ(utcIso(zoneLocalToUtc(newYork, at("2023-07-14T12:30:05"))), "2023-07-14 16:30:05");
    EXPECT_EQ(utcIso(zoneLocalToUtc(newYork, at("2023-03-12T12:00:00"))), "2023-03-12 16:00:00");
    EXPECT_EQ(utcIso(zoneLocalToUtc(newYork, at("2023-03-12T01:00:00"))), "2023-03-12 06:00:00");
    // Without a zone, the fixed standard bias as before.
    EXPECT_EQ(toIsoText(utcToZoneLocal(zoneOrFixedBias({}, 300), utcAt("2023-07-14T16:30:05"))),
              "2023-07-14 11:30:05");
}

TEST(XavcClipFile, ReadsTheStartWithItsZoneAndTheCamera)
{
    const XavcReading r = parseXavcXml(kClipFile);
    const XavcClip *clip = std::get_if<XavcClip>(&r);
    ASSERT_TRUE(clip);
    EXPECT_EQ(toIsoText(clip->creation.local), "2022-09-25 11:57:59");
    EXPECT_EQ(clip->creation.offsetMinutes, 600);
    EXPECT_EQ(clip->device, "Sony ILCE-7M3");
}

TEST(XavcClipFile, BrokenOrForeignFilesArePassedOverWithAReason)
{
    QByteArray noOffset = kClipFile;
    noOffset.replace("+10:00", "");
    QByteArray foreign = kClipFile;
    foreign.replace("NonRealTimeMeta", "MediaProfile");
    QByteArray noDate = kClipFile;
    noDate.replace("CreationDate", "LastUpdate");
    struct Case
    {
        const char *what;
        QByteArray xml;
        const char *reason; // a word the reason holds
    };
    const Case cases[] = {
        {"cut short", kClipFile.left(kClipFile.indexOf("<Device")), "well-formed"},
        {"cut in the date", kClipFile.left(kClipFile.indexOf("+10:00")), "well-formed"},
        {"not XML", "\x00\x01garbage", "XML"},
        {"empty", "", "XML"},
        {"another root", foreign, "MediaProfile"},
        {"no date", noDate, "CreationDate"},
        {"date without zone", noOffset, "offset"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XavcReading r = parseXavcXml(c.xml);
        const XavcRefusal *refusal = std::get_if<XavcRefusal>(&r);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->reason.contains(QLatin1String(c.reason)))
            << refusal->reason.toStdString();
    }
}

namespace {

QByteArray djiCue(int n, const char *timing, const char *clock)
{
    return QStringLiteral("%1\n%2\n<font size=\"28\">FrameCnt: %1, DiffTime: 33ms\n%3\n"
                          "[iso: 100] [shutter: 1/1000.0] [fnum: 2.8] </font>\n\n")
        .arg(n)
        .arg(QLatin1String(timing), QLatin1String(clock))
        .toUtf8();
}

} // namespace

TEST(DjiFrameSubtitles, EachCueGivesItsFramesClock)
{
    const QByteArray srt = djiCue(1, "00:00:00,000 --> 00:00:00,033", "2023-08-02 09:15:40.120")
                           + djiCue(2, "00:00:00,033 --> 00:00:00,066", "2023-08-02 09:15:40.153")
                           // The clock set by satellite time between two frames.
                           + djiCue(3, "00:00:00,066 --> 00:00:00,100", "2023-08-02 09:20:00.000");
    const std::optional<DjiFrameClock> clock = parseDjiSrt(srt);
    ASSERT_TRUE(clock);
    ASSERT_EQ(clock->frames.size(), 3u);
    EXPECT_EQ(clock->frames[1].mediaMs, 33);
    EXPECT_EQ(isoMs(clock->frames[0].clock), "2023-08-02 09:15:40.120");
    // A moment between two cues shows the earlier one's clock; before the first, the first.
    EXPECT_EQ(isoMs(clock->clockAt(50)), "2023-08-02 09:15:40.153");
    EXPECT_EQ(isoMs(clock->clockAt(66)), "2023-08-02 09:20:00.000");
    EXPECT_EQ(isoMs(clock->clockAt(5000)), "2023-08-02 09:20:00.000");
    EXPECT_EQ(isoMs(clock->clockAt(-1)), "2023-08-02 09:15:40.120");

    const std::optional<DjiFrameClock> first = parseDjiSrt(srt, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frames.size(), 1u);
}

TEST(DjiFrameSubtitles, OtherModelsFormsAndFilesCutShort)
{
    struct Case
    {
        const char *what;
        QByteArray srt;
        std::optional<const char *> start; // none: not DJI's form
        size_t frames;
    };
    const QByteArray one = djiCue(1, "00:00:00,000 --> 00:00:00,033", "2023-08-02 09:15:40.120");
    const Case cases[] = {
        {"microseconds after the milliseconds",
         djiCue(1, "00:00:00,000 --> 00:00:00,033", "2021-05-28 16:13:07,345,618"),
         "2021-05-28 16:13:07.345", 1},
        {"Windows line ends", QByteArray(one).replace("\n", "\r\n"), "2023-08-02 09:15:40.120", 1},
        {"byte-order mark", "\xEF\xBB\xBF" + one, "2023-08-02 09:15:40.120", 1},
        {"second cue cut short", one + "2\n00:00:00,033 --> 00:00:00,066\n<font>FrameCnt: 2",
         "2023-08-02 09:15:40.120", 1},
        {"a user's own subtitles", "1\n00:00:00,000 --> 00:00:01,000\nHappy birthday!\n\n",
         std::nullopt, 0},
        {"own subtitles that name a date",
         "1\n00:00:00,000 --> 00:00:01,000\n2023-08-02 09:15:40.120\n\n", std::nullopt, 0},
        // The first cue decides: a later cue of DJI's form does not make a user's file one.
        {"own subtitles first",
         "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n"
             + djiCue(2, "00:00:01,000 --> 00:00:01,033", "2023-08-02 09:15:41.000"),
         std::nullopt, 0},
        {"frame count without a clock", "1\n00:00:00,000 --> 00:00:00,033\nFrameCnt: 1\nhello\n\n",
         std::nullopt, 0},
        {"cues out of order",
         djiCue(1, "00:00:01,000 --> 00:00:01,033", "2023-08-02 09:15:41.000")
             + djiCue(2, "00:00:00,000 --> 00:00:00,033", "2023-08-02 09:15:40.000"),
         std::nullopt, 0},
        {"empty", "", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DjiFrameClock> clock = parseDjiSrt(c.srt);
        ASSERT_EQ(clock.has_value(), c.start.has_value());
        if (clock) {
            EXPECT_EQ(isoMs(clock->frames.front().clock), QLatin1String(*c.start));
            EXPECT_EQ(clock->frames.size(), c.frames);
        }
    }
}

// A zoned clock and a UTC tag of the same moment lie the zone's offset apart on every computer;
// only a real difference between their instants is a conflict.
TEST(TimeSources, AZonedClockAndAUtcTagOfOneMomentDoNotConflict)
{
    const auto source = [](const char *key, SourceNature nature, const char *value,
                           std::optional<int> offset, const char *asUsed) {
        TimeSourceValue s;
        s.key = QLatin1String(key);
        s.nature = nature;
        s.value = at(value);
        s.utcOffsetMinutes = offset;
        s.asUsed = at(asUsed);
        return s;
    };
    // Paris at 18:30:05 (+02:00), the UTC tag 16:30:05, read on a computer in New York.
    const TimeSourceValue phone = source("quicktime_creationdate", SourceNature::TagLocal,
                                         "2023-07-14T18:30:05", 120, "2023-07-14T18:30:05");
    const TimeSourceValue tag = source("encoded_date", SourceNature::TagUtc, "2023-07-14T16:30:05",
                                       0, "2023-07-14T12:30:05");
    EXPECT_FALSE(findConflict({phone, tag}));
    const TimeSourceValue later = source("encoded_date", SourceNature::TagUtc,
                                         "2023-07-14T17:30:05", 0, "2023-07-14T13:30:05");
    const std::optional<TimeConflict> c = findConflict({phone, later});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->differenceSeconds, 3600);
    // A clock without a zone is compared as the chain takes it.
    const TimeSourceValue name
        = source("file_name", SourceNature::Name, "2023-07-14T18:30:05", {}, "2023-07-14T18:30:05");
    EXPECT_FALSE(findConflict({phone, name}));
}
