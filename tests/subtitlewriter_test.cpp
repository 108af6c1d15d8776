/*
 * Checks the subtitle writer against texts built by hand, so a mistake in its caption or timing
 * rules can't hide in the expected value. The helpers share one start time, one stamp and one set
 * of separators, and from these build the whole SRT, SSA, ASS and LRC text for a given caption
 * count. The first tests compare the built text in memory. The later ones run whole batches in a
 * temporary folder with its own trash, then read back what was written, moved or kept. Most
 * batches are given a fixed length instead of a real video; two decode real media.
 */
#include "subtitles/subtitlewriter.h"

#include <cmath>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "av/duration_check.h"
#include "engine_support.h"
#include "media_fixtures.h"
#include "test_support.h"
#include "trash_home.h"

using namespace marvane;

namespace {

// Pins both separators so the expected captions don't depend on the defaults. The date separator
// takes the place of "/" in the stamp's format: "yyyy/mm/dd" comes out as "2009-03-05".
RegionalSettings fixedRegion()
{
    RegionalSettings r = RegionalSettings::english();
    r.dateSeparator = QLatin1Char('-');
    r.timeSeparator = QLatin1Char(':');
    return r;
}

// These values reappear in the expected headers: x and y become MarginL 40 and MarginV 50, or
// "\pos(40,50)" in styled SRT. The shadow is off although it has a distance of 3, so its column
// must read 0, while the outline is on and gives 2.
SubtitleStamp testStamp()
{
    SubtitleStamp s;
    s.timeFormat = QStringLiteral("yyyy/mm/dd\\rhh:nn:ss");
    s.fontName = QStringLiteral("宋体");
    s.fontSize = 24;
    s.textColor = 0x00FFFFFF;    // white
    s.outlineColor = 0x000000FF; // red: &H0000FF
    s.shadowColor = 0x00804020;  // &H804020
    s.bold = true;
    s.outlineOn = true;
    s.outlineSize = 2;
    s.shadowOn = false;
    s.shadowDistance = 3;
    s.x = 40;
    s.y = 50;
    return s;
}

// Five seconds before midnight, so that a ten-second clip also tests the change of day: caption 4
// reads 23:59:59 and caption 5 reads 00:00:00 on the 6th.
const LocalTime kStart = *tryEncodeDateTime({2009, 3, 5, 23, 59, 55, 0});

// A duration of std::nullopt stands for a video whose length could not be read, which is not the
// same as a length of 0.
SubtitleSource source(std::optional<int64_t> durationUs)
{
    return {QStringLiteral("/clips/MVI_0001.MTS"), kStart, QStringLiteral("1920 x 1080"),
            durationUs};
}

// The caption of second i, written out by hand from the rules: the format with "\r" passed
// through as "\N".
QString expectedCaption(int i)
{
    // Seconds counted from 23:59:00. For i = 5 this is 60, which gives day 6, 00:00:00. The minute
    // after midnight is fixed at 0, so the helper holds only up to i = 64; a longer expected text
    // needs more than this.
    const int s = 55 + i;
    const bool nextDay = s >= 60;
    return QStringLiteral("2009-03-%1\\N%2:%3:%4")
        .arg(nextDay ? 6 : 5, 2, 10, QLatin1Char('0'))
        .arg(nextDay ? 0 : 23, 2, 10, QLatin1Char('0'))
        .arg(nextDay ? 0 : 59, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The pattern must take exactly three ints: hours, minutes and seconds. It lets SRT and SSA share
// the arithmetic while each adds its own fraction, ",000" or ".00".
QString clock(int seconds, const char *pattern)
{
    return QString::asprintf(pattern, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

// The last line gets its line end too, so even an empty list gives one "\r\n". That is why the
// tests for a text without captions compare with QString() and not with a helper called for 0
// captions.
QString crlf(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The last caption ends at lastEnd when given (the video's end), else on its whole second.
QString expectedSrt(int captions, bool styled, const char *lastEnd = nullptr)
{
    QStringList lines;
    for (int i = 0; i < captions; ++i) {
        // Without lastEnd a caption ends where the next one starts: caption 0 runs from
        // 00:00:00,000 to 00:00:01,000.
        const QString end = lastEnd && i == captions - 1 ? QString::fromLatin1(lastEnd)
                                                         : clock(i + 1, "%02d:%02d:%02d,000");
        // SRT numbers its blocks from 1, while i also serves as the start second and so counts
        // from 0.
        lines << QString::number(i + 1) << clock(i, "%02d:%02d:%02d,000") + " --> " + end;
        if (styled)
            lines << QStringLiteral("{\\a5\\fn宋体\\fs24\\pos(40,50)}");
        // The empty string becomes the blank line that closes a block, so the text ends in two
        // line ends.
        lines << expectedCaption(i) << QString();
    }
    return crlf(lines);
}

// The text is compared character for character, so the stray spaces in the Format lines and
// PlayResY standing before PlayResX are part of what is expected. Both sizes come from the
// resolution text "1920 x 1080".
QStringList ssaHeader(bool ass)
{
    QStringList lines{"[Script Info]",
                      ass ? "ScriptType: V4.00+" : "ScriptType: V4.00",
                      "PlayResY: 1080",
                      "PlayResX: 1920",
                      "PlayDepth: 0",
                      "Timer: 100.0000",
                      ""};
    // The two versions number the alignment differently: 7 in ASS and 5 in SSA both mean top left.
    // The ASS style also has columns that SSA lacks, such as Underline and ScaleX, so the two
    // lines can't share one tail.
    if (ass) {
        lines << "[v4+ Styles]"
              << "Format: Name,Fontname,Fontsize,PrimaryColour,SecondaryColour,OutlineColour "
                 ",BackColour,Bold,Italic,Underline,StrikeOut,ScaleX,ScaleY,Spacing,Angle,"
                 "BorderStyle,Outline,Shadow,Alignment,MarginL,MarginR,MarginV"
              << "Style: AAbc,宋体,24,&HFFFFFF,0,&H0000FF,&H804020,1,0,0,0,100,100,0,0,1,2,0,7,"
                 "40,0,50"
              << ""
              << "[Events]"
              << "Format: Layer, Start,End,Style,Name,MarginL,MarginR,MarginV, Effect, Text";
    } else {
        lines << "[v4 Styles]"
              << "Format: Name,Fontname,Fontsize,PrimaryColour,SecondaryColour,TertiaryColour,"
                 "BackColour,Bold,Italic,BorderStyle,Outline,Shadow,Alignment,MarginL,MarginR,"
                 "MarginV,AlphaLevel"
              << "Style: AAbc,宋体,24,&HFFFFFF,0,&H0000FF,&H804020,1,0,1,2,0,5,40,0,50,0"
              << ""
              << "[Events]"
              << "Format: Marked,Start,End,Style,Name,MarginL,MarginR,MarginV,Effect,Text";
    }
    return lines;
}

// Works like the SRT helper, but times have hundredths and there is no blank line between
// captions. The SSA form repeats the stamp's colours in an override block before each caption; the
// ASS form leaves them to the style line.
QString expectedSsa(int captions, bool ass, const char *lastEnd = nullptr)
{
    QStringList lines = ssaHeader(ass);
    for (int i = 0; i < captions; ++i) {
        const QString end = lastEnd && i == captions - 1 ? QString::fromLatin1(lastEnd)
                                                         : clock(i + 1, "%02d:%02d:%02d.00");
        const QString times = clock(i, "%02d:%02d:%02d.00") + "," + end;
        if (ass)
            lines << "Dialogue: 0," + times + ",AAbc,,0000,0000,0000,," + expectedCaption(i);
        else
            lines << "Dialogue: Marked=0," + times
                         + ",AAbc,NTP,0000,0000,0000,,{\\1c&HFFFFFF, \\2c0, \\3c&H0000FF, "
                           "\\4c&H804020}"
                         + expectedCaption(i);
    }
    return crlf(lines);
}

// LRC gives a caption only a start time, so there is no end to cut and no lastEnd parameter.
// Minutes are not split into hours: second 3600 would be "[60:00.00]".
QString expectedLrc(int captions)
{
    QStringList lines;
    for (int i = 0; i < captions; ++i)
        lines << QString::asprintf("[%02d:%02d.00]", i / 60, i % 60) + expectedCaption(i);
    return crlf(lines);
}

// Returns paths and texts without touching the disk, so the source path need not exist. The false
// is the context flag that the caption text test turns on for Chinese.
std::vector<SubtitleFile> build(SubtitleKind kind, std::optional<int64_t> durationUs)
{
    return buildSubtitleFiles(kind, source(durationUs), testStamp(), {fixedRegion(), false});
}

// Replaces what the file held, but does not create a missing folder: it then returns false. The
// default content "old" lets a test tell a file left alone from one written anew.
bool touch(const QString &path, const QByteArray &bytes = "old")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(SubtitleWriter, EveryKindForATenSecondClip)
{
    const int64_t tenSeconds = 10'000'000;
    struct Case
    {
        SubtitleKind kind;
        QString path;
        QString text;
    };
    // SrtStyle shares the ".srt" path with Srt but has the override line in each block. Utf has
    // the very text of Srt and differs in its extension alone.
    const Case cases[] = {
        {SubtitleKind::Ass, "/clips/MVI_0001.ass", expectedSsa(10, true)},
        {SubtitleKind::Ssa, "/clips/MVI_0001.ssa", expectedSsa(10, false)},
        {SubtitleKind::Srt, "/clips/MVI_0001.srt", expectedSrt(10, false)},
        {SubtitleKind::SrtStyle, "/clips/MVI_0001.srt", expectedSrt(10, true)},
        {SubtitleKind::Lrc, "/clips/MVI_0001.lrc", expectedLrc(10)},
        {SubtitleKind::Utf, "/clips/MVI_0001.utf", expectedSrt(10, false)},
    };
    for (const Case &c : cases) {
        const std::vector<SubtitleFile> files = build(c.kind, tenSeconds);
        // Stops the test here when the count is wrong, since files[0] below would otherwise read
        // past an empty vector.
        ASSERT_EQ(files.size(), c.kind == SubtitleKind::SrtStyle ? 2u : 1u);
        EXPECT_EQ(files[0].path, c.path);
        EXPECT_EQ(files[0].text, c.text) << subtitleKindName(c.kind).toStdString();
    }
    // The last caption runs from 9 to 10 seconds: at 10 s the picture has ended.
    EXPECT_TRUE(build(SubtitleKind::Srt, tenSeconds)[0].text.endsWith(
        "\r\n10\r\n00:00:09,000 --> 00:00:10,000\r\n2009-03-06\\N00:00:04\r\n\r\n"));
    // The second file of the styled kind holds just these four header lines, with no styles and no
    // events.
    const std::vector<SubtitleFile> styled = build(SubtitleKind::SrtStyle, tenSeconds);
    EXPECT_EQ(styled[1].path, QStringLiteral("/clips/MVI_0001.srt.style"));
    EXPECT_EQ(styled[1].text,
              crlf({"[Script Info]", "ScriptType: V4.00", "PlayResY: 1080", "PlayResX: 1920"}));
}

TEST(SubtitleWriter, NoCaptionStartsOrEndsAfterTheVideo)
{
    // One caption for each second a picture starts in, the last cut at the video's end (SSA and
    // ASS to the hundredth below it).
    EXPECT_EQ(build(SubtitleKind::Srt, 999'999)[0].text, expectedSrt(1, false, "00:00:00,999"));
    // Exactly one second gives one caption, not two: a caption at second 1 would start when the
    // picture has ended.
    EXPECT_EQ(build(SubtitleKind::Ass, 1'000'000)[0].text, expectedSsa(1, true));
    EXPECT_EQ(build(SubtitleKind::Srt, 4'500'000)[0].text, expectedSrt(5, false, "00:00:04,500"));
    // 4.567 s is 456.7 hundredths, which is cut down to 4.56 and not rounded to 4.57, as that
    // would end after the video.
    EXPECT_EQ(build(SubtitleKind::Ssa, 4'567'000)[0].text, expectedSsa(5, false, "00:00:04.56"));
    // The fifth caption starts at 4,000 ms and the video ends at 4,000.4 ms. Cutting down to whole
    // milliseconds, as 999'999 us above becomes 999 ms, would leave it no duration, so the
    // expected end is one millisecond after its start.
    EXPECT_EQ(build(SubtitleKind::Srt, 4'000'400)[0].text, expectedSrt(5, false, "00:00:04,001"));
    EXPECT_EQ(build(SubtitleKind::Lrc, 4'000'000)[0].text, expectedLrc(4));
    // A video of no length still gets its one caption.
    EXPECT_EQ(build(SubtitleKind::Lrc, 0)[0].text, expectedLrc(1));
    // This one caption lasts its full second, 00:00:00,000 to 00:00:01,000; it is not cut to the
    // length of zero.
    EXPECT_EQ(build(SubtitleKind::Srt, 0)[0].text, expectedSrt(1, false));
    // A video that does not load: no captions, the header alone.
    EXPECT_EQ(build(SubtitleKind::Ssa, std::nullopt)[0].text, crlf(ssaHeader(false)));
    // SRT has no header, so without captions the text is empty.
    EXPECT_EQ(build(SubtitleKind::Srt, std::nullopt)[0].text, QString());
    // A length no clip has is no length: nothing is built by it (a day still is one).
    EXPECT_EQ(build(SubtitleKind::Ssa, kMaxPlausibleDurationUs + 1)[0].text,
              crlf(ssaHeader(false)));
    // The largest value guards the limit itself: taken as a real length, it would ask for more
    // than nine million million captions.
    EXPECT_EQ(build(SubtitleKind::Lrc, INT64_MAX)[0].text, QString());
    // An LRC caption takes one line, as its own break is the two characters "\N", so counting line
    // ends counts captions: one for each second of a day.
    EXPECT_EQ(build(SubtitleKind::Lrc, kMaxPlausibleDurationUs)[0].text.count('\n'), 86'400);
}

TEST(SubtitleWriter, CaptionTextsAndEncoding)
{
    const CaptionContext english{fixedRegion(), false};
    const CaptionContext chinese{fixedRegion(), true};
    // Both spellings of the break, "\R" and "\r", come out as "\N", and the letters after them are
    // still read as a format.
    EXPECT_EQ(captionText("hh:nn\\Rss\\rss", kStart, english), QStringLiteral("23:59\\N55\\N55"));
    EXPECT_EQ(captionText("hh  nn   ss", kStart, english), QStringLiteral("23  59   55"));
    // For Chinese each pair of spaces becomes one full-width space. Three spaces therefore give
    // one full-width space and one plain space left over.
    EXPECT_EQ(captionText("hh  nn   ss", kStart, chinese), QStringLiteral("23　59　 55"));
    EXPECT_EQ(colorText(0x00FFFFFF), QStringLiteral("&HFFFFFF"));
    EXPECT_EQ(colorText(0x00123456), QStringLiteral("&H123456"));
    // Each colour part keeps its leading zero, so the text has six digits for small values too.
    EXPECT_EQ(colorText(0x000A0B0C), QStringLiteral("&H0A0B0C"));
    // UTF-16 little-endian after the byte order mark FF FE. The length 10 must be given because
    // the bytes contain zeros. The literal is split before "a" because "a" is a hex digit and
    // would otherwise be read as part of the escape "\xFE".
    EXPECT_EQ(encodeSubtitleText(QStringLiteral("a年\r\n")), QByteArray("\xFF\xFE"
                                                                        "a\0"
                                                                        "\x74\x5E"
                                                                        "\r\0\n\0",
                                                                        10));
    // A dot in a folder name is not an extension, so the new one is appended. In the next line
    // only the last extension, ".mts", is replaced.
    EXPECT_EQ(changeFileExt("/a.b/c", ".srt"), QStringLiteral("/a.b/c.srt"));
    EXPECT_EQ(changeFileExt("/a/c.x.mts", ".srt.style"), QStringLiteral("/a/c.x.srt.style"));
    // Unparseable resolution parts count as 1.
    SubtitleSource odd = source(0);
    odd.resolutionText = QStringLiteral("wide");
    const auto files = buildSubtitleFiles(SubtitleKind::SrtStyle, odd, testStamp(), english);
    EXPECT_TRUE(files[1].text.contains("PlayResY: 1\r\nPlayResX: 1\r\n"));
}

TEST(SubtitleWriter, GenerateReplacesCompanionsSkipsBadEntriesAndGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared before the batch so that it is in force while files are moved; old companions then
    // land under this temporary folder, where the test can read them.
    const TrashInTempHome trash(dir.path(), dir.filePath("data"));
    const QString good = dir.filePath("good.mts");
    const QString bad = dir.filePath("bad.mts");
    const QString lost = dir.filePath("no-such-folder/lost.mts");
    for (const char *ext : {".ass", ".ssa", ".srt.style", ".lrc", ".utf"})
        ASSERT_TRUE(touch(changeFileExt(good, ext)));
    ASSERT_TRUE(touch(changeFileExt(bad, ".ass")));

    // The two entries that must fail stand first, so the success of the third shows that the batch
    // goes on after a problem.
    std::vector<FileEntry> entries(3);
    entries[0].SourcePath = bad;
    entries[0].StartTime = std::nullopt;
    entries[1].SourcePath = lost;
    entries[1].StartTime = kStart;
    entries[2].SourcePath = good;
    entries[2].StartTime = kStart;
    entries[2].ResolutionText = QStringLiteral("1920 x 1080");
    const auto probe = [](const QString &) { return std::optional<int64_t>(10'000'000); };
    const auto outcomes
        = generateSubtitles(entries, SubtitleKind::Srt, testStamp(), {fixedRegion(), false}, probe);
    // There is one outcome for each entry, in the order of the entries, failed ones included; the
    // indexes below rely on it.
    ASSERT_EQ(outcomes.size(), 3u);

    EXPECT_EQ(outcomes[0].problem, SubtitleProblem::InvalidStartTime);
    EXPECT_TRUE(subtitleProblemText(outcomes[0], LanguageSlot::English).contains(bad));
    // An entry without a start time is given up before its companions are moved, so the user does
    // not lose an old file and get nothing in return.
    EXPECT_EQ(readAll(changeFileExt(bad, ".ass")), QByteArray("old")); // untouched

    EXPECT_EQ(outcomes[1].problem, SubtitleProblem::Unwritable);
    EXPECT_FALSE(subtitleProblemText(outcomes[1], LanguageSlot::English).isEmpty());

    ASSERT_TRUE(outcomes[2].ok());
    EXPECT_EQ(outcomes[2].written, QStringList{changeFileExt(good, ".srt")});
    EXPECT_EQ(readAll(changeFileExt(good, ".srt")), encodeSubtitleText(expectedSrt(10, false)));
    // Writing SRT clears away the old ".ass", ".ssa" and ".srt.style" beside the video, because
    // they belong to the same group. The ".lrc" and ".utf" files checked below are not in it and
    // stay.
    for (const char *ext : {".ass", ".ssa", ".srt.style"}) {
        EXPECT_FALSE(QFile::exists(changeFileExt(good, ext))) << ext;
        EXPECT_EQ(trash.trashed(QStringLiteral("good") + ext), QByteArray("old")) << ext;
    }
    for (const char *ext : {".lrc", ".utf"})
        EXPECT_EQ(readAll(changeFileExt(good, ext)), QByteArray("old"));
}

TEST(SubtitleWriter, CaptionCountFollowsTheDecodedLength)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TrashInTempHome trash(dir.path(), dir.filePath("data"));
    const QString tenSeconds = dir.filePath("ten.mp4");
    const QString short_ = dir.filePath("short.mp4");
    ASSERT_TRUE(enginetest::makeClip(tenSeconds, {}, 10.0, "64x48", 5, false));
    ASSERT_TRUE(enginetest::makeClip(short_, {}, 0.6, "64x48", 5, false));
    ASSERT_TRUE(touch(dir.filePath("broken.mp4"), "not a video"));

    std::vector<FileEntry> entries(3);
    entries[0].SourcePath = tenSeconds;
    entries[1].SourcePath = short_;
    entries[2].SourcePath = dir.filePath("broken.mp4");
    for (FileEntry &e : entries)
        e.StartTime = kStart;
    // No length function is passed here, so the lengths come from the files themselves. The clip
    // of 0.6 s gets one caption, and the file that is no video still counts as ok with an empty
    // text.
    const auto outcomes
        = generateSubtitles(entries, SubtitleKind::Lrc, testStamp(), {fixedRegion(), false});
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto &o : outcomes)
        EXPECT_TRUE(o.ok()) << o.sourcePath.toStdString();
    EXPECT_EQ(readAll(dir.filePath("ten.lrc")), encodeSubtitleText(expectedLrc(10)));
    EXPECT_EQ(readAll(dir.filePath("short.lrc")), encodeSubtitleText(expectedLrc(1)));
    EXPECT_EQ(readAll(dir.filePath("broken.lrc")), encodeSubtitleText(QString()));
}

namespace {

FileEntry entryFor(const QString &path)
{
    FileEntry e;
    e.SourcePath = path;
    e.StartTime = kStart;
    e.ResolutionText = QStringLiteral("1920 x 1080");
    return e;
}

// Passed as the length function where the "videos" hold only a few bytes of text that no decoder
// could measure.
std::optional<int64_t> tenSeconds(const QString &)
{
    return 10'000'000;
}

} // namespace

TEST(SubtitleWriter, HandMadeFilesGoToTheTrashAndNoFileIsWrittenTwiceOrOverASource)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The data folder does not exist yet: the trash must still not end up somewhere else.
    const TrashInTempHome trash(dir.path(), dir.filePath("data"));
    // Both clips would get "clip.srt", which brings about the clash of names inside one batch.
    const QString mp4 = dir.filePath("clip.mp4");
    const QString mod = dir.filePath("clip.MOD");
    const QString odd = dir.filePath("odd.srt"); // a video that happens to end in ".srt"
    ASSERT_TRUE(touch(mp4, "video 1"));
    ASSERT_TRUE(touch(mod, "video 2"));
    ASSERT_TRUE(touch(odd, "video 3"));
    ASSERT_TRUE(touch(dir.filePath("clip.srt"), "my srt"));
    ASSERT_TRUE(touch(dir.filePath("clip.ass"), "my ass"));
    ASSERT_TRUE(touch(dir.filePath("clip.lrc"), "my lrc"));

    const auto outcomes
        = generateSubtitles({entryFor(mp4), entryFor(mod), entryFor(odd)}, SubtitleKind::Srt,
                            testStamp(), {fixedRegion(), false}, tenSeconds);
    ASSERT_EQ(outcomes.size(), 3u);
    for (const SubtitleOutcome &o : outcomes)
        EXPECT_TRUE(o.ok()) << o.detail.toStdString();
    // The user's "clip.srt" goes to the trash first, which frees the name for the first clip. The
    // second clip finds the batch's own file there and takes "(1)". For the third, "odd.srt" is
    // the source itself, so it is numbered as well.
    EXPECT_EQ(outcomes[0].written, QStringList{dir.filePath("clip.srt")});
    EXPECT_EQ(outcomes[1].written, QStringList{dir.filePath("clip(1).srt")});
    EXPECT_EQ(outcomes[2].written, QStringList{dir.filePath("odd(1).srt")});
    for (const char *name : {"clip.srt", "clip(1).srt", "odd(1).srt"})
        EXPECT_EQ(readAll(dir.filePath(name)), encodeSubtitleText(expectedSrt(10, false))) << name;
    EXPECT_EQ(readAll(mp4), QByteArray("video 1"));
    EXPECT_EQ(readAll(mod), QByteArray("video 2"));
    EXPECT_EQ(readAll(odd), QByteArray("video 3"));

    // The user's own files are in the trash, nothing of the batch's is.
    EXPECT_EQ(outcomes[0].trashed,
              (QStringList{dir.filePath("clip.srt"), dir.filePath("clip.ass")}));
    EXPECT_TRUE(outcomes[1].trashed.isEmpty());
    EXPECT_EQ(trash.trashed("clip.srt"), QByteArray("my srt"));
    EXPECT_EQ(trash.trashed("clip.ass"), QByteArray("my ass"));
    // Exactly two: a batch that trashed its own first "clip.srt" or the source "odd.srt" would
    // raise the count.
    EXPECT_EQ(trash.trashedCount(), 2);
    EXPECT_EQ(readAll(dir.filePath("clip.lrc")), QByteArray("my lrc")); // another kind stays

    // An older file of the kind written is not replaced in place either.
    const auto lrc = generateSubtitles({entryFor(mp4)}, SubtitleKind::Lrc, testStamp(),
                                       {fixedRegion(), false}, tenSeconds);
    ASSERT_TRUE(lrc[0].ok());
    EXPECT_EQ(trash.trashed("clip.lrc"), QByteArray("my lrc"));
    EXPECT_EQ(readAll(dir.filePath("clip.lrc")), encodeSubtitleText(expectedLrc(10)));
}

TEST(SubtitleWriter, AFileTheTrashWillNotTakeStaysAndTheNewOnesTakeANumberedName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TrashInTempHome trash(dir.path(), dir.filePath("data"));
    // A trash whose "files" is no folder takes nothing.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data/Trash")));
    ASSERT_TRUE(touch(dir.filePath("data/Trash/files"), "not a folder"));
    const QString video = dir.filePath("clip.mts");
    ASSERT_TRUE(touch(video, "video"));
    ASSERT_TRUE(touch(dir.filePath("clip.srt"), "my srt"));
    ASSERT_TRUE(touch(dir.filePath("clip.ssa"), "my ssa"));

    // The styled kind writes two files, so this also checks that a pair is numbered together:
    // "clip.srt.style" is free, yet it becomes "clip(1).srt.style" to match its partner.
    const auto outcomes = generateSubtitles({entryFor(video)}, SubtitleKind::SrtStyle, testStamp(),
                                            {fixedRegion(), false}, tenSeconds);
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].ok()) << outcomes[0].detail.toStdString();
    // Files that could not be moved are listed as kept and the entry still counts as ok, since the
    // new files found another name.
    EXPECT_EQ(outcomes[0].kept, (QStringList{dir.filePath("clip.srt"), dir.filePath("clip.ssa")}));
    EXPECT_TRUE(outcomes[0].trashed.isEmpty());
    EXPECT_EQ(readAll(dir.filePath("clip.srt")), QByteArray("my srt"));
    EXPECT_EQ(readAll(dir.filePath("clip.ssa")), QByteArray("my ssa"));
    EXPECT_EQ(outcomes[0].written,
              (QStringList{dir.filePath("clip(1).srt"), dir.filePath("clip(1).srt.style")}));
    EXPECT_EQ(readAll(dir.filePath("clip(1).srt")), encodeSubtitleText(expectedSrt(10, true)));
    EXPECT_TRUE(
        subtitleKeptText(outcomes[0], LanguageSlot::English).contains(dir.filePath("clip.srt")));
}

TEST(SubtitleWriter, LongSourceNamesStillGetTheirSubtitles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TrashInTempHome trash(dir.path(), dir.filePath("data"));
    // 250 characters: the name limit is 255 bytes.
    const QString stem(246, QLatin1Char('v'));
    struct Case
    {
        SubtitleKind kind;
        bool olderSrt; // a hand-made "<stem>.srt" is there
        QStringList names;
    };
    // 245 characters and the 10 of ".srt.style" make exactly 255; with the full 246 it would be
    // 256.
    const QString shorter(245, QLatin1Char('v'));
    const Case cases[] = {
        {SubtitleKind::Srt, false, {stem + ".srt"}},
        // ".srt.style" does not fit after all 246 characters; the pair keeps one shorter name.
        {SubtitleKind::SrtStyle, false, {shorter + ".srt", shorter + ".srt.style"}},
        // Too long for the trash's record of it: it stays, and the new one is numbered.
        {SubtitleKind::Srt, true, {stem + "(1).srt"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        // Each case gets a folder of its own, so files left by one case can't force a number on
        // the next.
        const QDir folder(dir.filePath(QString::number(n++)));
        ASSERT_TRUE(folder.mkpath("."));
        const QString video = folder.filePath(stem + ".MTS");
        ASSERT_TRUE(touch(video, "video"));
        if (c.olderSrt) {
            ASSERT_TRUE(touch(folder.filePath(stem + ".srt"), "my srt"));
        }
        const auto outcomes = generateSubtitles({entryFor(video)}, c.kind, testStamp(),
                                                {fixedRegion(), false}, tenSeconds);
        ASSERT_TRUE(outcomes[0].ok()) << outcomes[0].detail.toStdString();
        QStringList expected;
        for (const QString &name : c.names)
            expected << folder.filePath(name);
        EXPECT_EQ(outcomes[0].written, expected);
        for (const QString &path : expected)
            EXPECT_FALSE(readAll(path).isEmpty());
        if (c.olderSrt) {
            // The trash's record is named after the file with ".trashinfo" added: 250 + 10 = 260
            // bytes, over the limit. "(1).srt" after the stem makes 253 and fits.
            EXPECT_EQ(outcomes[0].kept, QStringList{folder.filePath(stem + ".srt")});
            EXPECT_EQ(readAll(folder.filePath(stem + ".srt")), QByteArray("my srt"));
        }
        // Nothing half-written is left behind.
        EXPECT_TRUE(folder.entryList({QStringLiteral("*.marvane-part")}).isEmpty());
    }
}

// A tape of two recordings: the captions after the scene change carry the second recording's
// dates (read from the frames, as the stamp does), not the first one's start plus seconds.
TEST(SubtitleWriter, DvCaptionsFollowTheTapesOwnDatesAcrossASceneChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TrashInTempHome trash(dir.path(), dir.filePath("data"));
    const QString tape = dir.filePath("scenes.avi");
    // A link in the temporary folder makes the subtitles land there and not beside the shared
    // fixture.
    ASSERT_TRUE(QFile::link(mediaFixture("scenes.avi"), tape));
    FileEntry entry;
    entry.SourcePath = tape;
    // This class is what makes the writer look for dates in the frames; the end of the test
    // changes it and gets plain counting.
    entry.Codec = CodecClass::DvVideo;
    entry.FrameRate = 25.0;
    entry.StartTime = *tryEncodeDateTime({1998, 2, 3, 10, 0, 0, 0});
    entry.ResolutionText = QStringLiteral("720 x 576");
    SubtitleStamp stamp = testStamp();
    stamp.timeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");

    struct Case
    {
        bool frameDates;
        QStringList captions; // by hand: 2 s from 10:00:00, then 1.2 s from 2005-07-04 23:59:59
    };
    // The tape lasts 3.2 s, so captions start at seconds 0 to 3. The scene changes at second 2,
    // and the last caption also crosses midnight within the second recording.
    const Case cases[] = {
        {true,
         {"1998-02-03 10:00:00", "1998-02-03 10:00:01", "2005-07-04 23:59:59",
          "2005-07-05 00:00:00"}},
        // With the all-files offset on the stamp counts from the start; so do the captions.
        {false,
         {"1998-02-03 10:00:00", "1998-02-03 10:00:01", "1998-02-03 10:00:02",
          "1998-02-03 10:00:03"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frameDates);
        CaptionContext context{fixedRegion(), false};
        context.dvFrameDates = c.frameDates;
        const auto outcomes = generateSubtitles({entry}, SubtitleKind::Srt, stamp, context);
        ASSERT_EQ(outcomes.size(), 1u);
        ASSERT_TRUE(outcomes[0].ok()) << outcomes[0].detail.toStdString();
        // The path is taken from the outcome and not spelled out, because the second round finds
        // the subtitles of the first already there.
        const QByteArray bytes = readAll(outcomes[0].written.value(0));
        // Skips the two bytes of the byte order mark; the rest holds two bytes for each UTF-16
        // unit.
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QStringList captions;
        for (const QString &block : text.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts))
            captions << block.split(QStringLiteral("\r\n")).value(2);
        EXPECT_EQ(captions, c.captions) << text.toStdString();
    }
    // The same tape cut after its 75th frame ends on a whole second (3.0 s): its last caption
    // is the second recording's, and none follows at 3 s, where no frame is left to date it and
    // the first recording's start plus three seconds would show.
    const QString cut = dir.filePath("cut.avi");
    // Copies the stream without encoding it again, so the dates stored in the frames survive. At
    // 25 frames a second, 75 frames are 3.0 s.
    ASSERT_TRUE(enginetest::runFfmpeg({"-i", tape, "-c", "copy", "-frames:v", "75", cut}));
    entry.SourcePath = cut;
    // The context is left at its default here, and the expected 2005 date shows that frame dates
    // are on unless switched off.
    const SubtitleSource cutSource
        = subtitleSourceOf(entry, cut, CaptionContext{fixedRegion(), false}, decoderDuration);
    const std::vector<TextCue> cues
        = captionsOf(cutSource, stamp.timeFormat, CaptionContext{fixedRegion(), false});
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[2].text, QStringLiteral("2005-07-04 23:59:59"));
    EXPECT_EQ(cues[2].startMs, 2000);
    EXPECT_EQ(cues[2].endMs, 3000);

    // Any other source counts seconds from its start.
    entry.SourcePath = tape;
    entry.Codec = CodecClass::Other;
    // The tape is the same and its frames still carry the 2005 date, but with another codec class
    // the time at index 3 is the start plus three seconds.
    const std::vector<LocalTime> times = captionTimes(entry, 4, true);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(toIsoText(times[3]), "1998-02-03 10:00:03");
}
