/*
 * Runs the settings and scheme files through load and save on a described machine, with real files
 * in a temporary folder. The fixture holds one set of options that successive loads and saves
 * share, so a test resets it when values must come from the file. A load fills the options,
 * reports what the window should show, and may write a corrected output folder back. Font look and
 * position live in sections named by frame size and rotation. The tests cover defaults, ranges,
 * damaged or unwritable files, and schemes, which are tied to one frame size.
 */
#include "settings/settingsstore.h"

#include <gtest/gtest.h>

#include "fake_drives.h"
#include "test_support.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/inifile.h"
#include "jobs/jobrunner.h"
#include "settings/timeformats.h"

using namespace marvane;

namespace {

// A settings file in a temporary folder on a described machine: the home folder, a second disk
// with the most space, a USB stick and a network share.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // Declared first because the paths below are built from it as the members are initialised in
    // order. The folder and everything in it goes when the fixture is destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("configx.ini"));
    QString home = dir.filePath(QStringLiteral("home"));
    QString disk = dir.filePath(QStringLiteral("disk"));
    QString stick = dir.filePath(QStringLiteral("stick"));
    QString share = dir.filePath(QStringLiteral("share"));
    FakeDrives drives;
    // Keeps a pointer to the described drives, which stay alive as long as the fixture does.
    SettingsInputs inputs;
    // Carries over from one load to the next within a test, so a case can start with the opposite
    // of what it expects and show that the load really sets the value.
    Options options;

    void SetUp() override
    {
        for (const QString &folder : {home, disk, stick, share})
            QDir().mkpath(folder);
        drives.home = home;
        drives.addMount(disk, QStringLiteral("ext4"));
        drives.addMount(stick, QStringLiteral("vfat"), true);
        drives.addMount(share, QStringLiteral("nfs4"));
        // The second disk has more room than the home folder, 500 against 100, so the default
        // output folder lands there.
        drives.free = {{home, 100}, {disk, 500}};
        inputs.drives = &drives;
        // A fixed count keeps the thread defaults independent of the machine that runs the tests.
        inputs.processors = 2;
    }

    QString defaultFolder() const { return disk + QStringLiteral("/newfiles"); }

    // With fromFile false, the rotation and output format already in the options stand and the
    // file's values for them are ignored, as when the user has just changed them in the window.
    LoadResult load(bool fromFile = true) { return loadSettings(path, fromFile, options, inputs); }
    void select(int width, int height) { inputs.frame = FrameSize{width, height}; }
    void write(const QByteArray &text) { writeAll(path, text); }
    // Opens the file anew on each call, so it sees what is on disk and not a cached copy.
    // "<absent>" tells a missing key from an empty value.
    QString stored(const QString &section, const QString &key)
    {
        return IniFile(path).readString(section, key, QStringLiteral("<absent>"));
    }
};

} // namespace

TEST_F(SettingsStoreTest, NewFrameSizeStartsFromWidthDefaults)
{
    select(1280, 720);
    const LoadResult result = load();
    // 1280 falls in the width band from 1000 to 1499, which gives size 44, and the shadow opacity
    // starts from the same number. The position is a twelfth of the frame, rounded down: 1280 / 12
    // is 106 and 720 / 12 is 60.
    EXPECT_EQ(options.look.size, 44);
    EXPECT_EQ(options.look.shadowAlpha, 44);
    EXPECT_EQ(options.x, 106);
    EXPECT_EQ(options.y, 60);
    EXPECT_EQ(result.sliders, (SliderUpdate{true, 1280, 720, true, 106, 60}));

    struct Case
    {
        int width, size;
    };
    // The widths sit on both sides of each step: 320 still gives 10 and 321 gives 15, 719 gives 15
    // and 720 gives 24. The height stays at 480, so the width alone decides.
    const Case cases[] = {{0, 10},   {320, 10},  {321, 15},  {719, 15},  {720, 24},
                          {999, 24}, {1000, 44}, {1499, 44}, {1500, 70}, {3840, 70}};
    for (const Case &c : cases) {
        select(c.width, 480);
        load();
        EXPECT_EQ(options.look.size, c.size) << c.width;
        EXPECT_EQ(options.look.shadowAlpha, std::max(c.size, 10)) << c.width;
    }
}

TEST_F(SettingsStoreTest, NoFileSelectedLeavesTheSlidersAlone)
{
    const LoadResult result = load();
    EXPECT_EQ(result.sliders, SliderUpdate{});
    EXPECT_EQ(options.x, 0);
    // Without a selected file the sections carry the size 0x0, which is why later tests write to
    // [font0x0__].
    EXPECT_EQ(perSizeSuffix({}, Rotation::None), QStringLiteral("0x0__"));
}

TEST_F(SettingsStoreTest, RotationsKeepSeparateSectionsAndReselectUsesTheStoredOne)
{
    select(1920, 1080);
    load();
    options.look.size = 50;
    options.x = 300;
    ASSERT_TRUE(saveSettings(path, options, inputs).ok);

    // The rotation changes in the options window: the controls keep their values and the next
    // save writes them under the new suffix.
    options.rotation = Rotation::Cw90;
    options.look.size = 60;
    options.x = 40;
    ASSERT_TRUE(saveSettings(path, options, inputs).ok);
    // The rotation is part of the section name, "__" for none and "_90_" for a quarter turn, so
    // the second save leaves the first one's 50 and 300 in place.
    EXPECT_EQ(stored("font1920x1080__", "size"), QStringLiteral("50"));
    EXPECT_EQ(stored("font1920x1080_90_", "size"), QStringLiteral("60"));
    EXPECT_EQ(stored("1920x1080__", "x"), QStringLiteral("300"));
    EXPECT_EQ(stored("1920x1080_90_", "x"), QStringLiteral("40"));
    EXPECT_EQ(stored("rotate", "set"), QStringLiteral("1"));

    options = Options{};
    // The file's rotation is read first and picks the turned sections, giving size 60 and x 40.
    // The y was never changed: it is still the 1080 / 12 = 90 of the first load, saved under the
    // new suffix as well.
    const LoadResult result = load();
    EXPECT_EQ(options.rotation, Rotation::Cw90);
    EXPECT_EQ(options.look.size, 60);
    // Turned sideways, the horizontal slider spans the frame height.
    EXPECT_EQ(result.sliders, (SliderUpdate{true, 1080, 1920, true, 40, 1080 / 12}));

    // Not from the file: the rotation checked in the window decides.
    options.rotation = Rotation::None;
    load(false);
    // The file still says rotate=1, but the rotation in the options chose the section, so the size
    // is the 50 saved without a turn.
    EXPECT_EQ(options.look.size, 50);
    EXPECT_EQ(options.rotation, Rotation::None);
}

TEST_F(SettingsStoreTest, StoredXAtOrAboveTheSliderMaximumLeavesBothPositions)
{
    select(720, 576);
    // 720 equals the slider maximum and is already too far; 719 is the last value that moves the
    // sliders. When x fails, y stays put as well, although its 7 would fit.
    for (const int x : {720, 5000}) {
        write(QStringLiteral("[720x576__]\r\nx=%1\r\ny=7\r\n").arg(x).toUtf8());
        const LoadResult result = load();
        EXPECT_TRUE(result.sliders.setMaximum);
        EXPECT_FALSE(result.sliders.setPosition) << x;
        // The stored position is still used as it is; it is the sliders alone that do not follow
        // it.
        EXPECT_EQ(options.x, x);
    }
    write("[720x576__]\r\nx=719\r\ny=7\r\n");
    EXPECT_EQ(load().sliders, (SliderUpdate{true, 720, 576, true, 719, 7}));
}

TEST_F(SettingsStoreTest, PalOnlyForTheExactText)
{
    struct Case
    {
        const char *file;
        bool pal;
    };
    // Section and key names ignore case but the value does not. A missing key means PAL, while a
    // key that is present and empty means NTSC.
    const Case cases[] = {{"", true},
                          {"[mpeg]\r\npal_ntsc=pal\r\n", true},
                          {"[MPEG]\r\nPAL_NTSC=pal\r\n", true},
                          {"[mpeg]\r\npal_ntsc=PAL \r\n", false},
                          {"[mpeg]\r\npal_ntsc=Pal\r\n", false},
                          {"[mpeg]\r\npal_ntsc=ntsc\r\n", false},
                          {"[mpeg]\r\npal_ntsc=\r\n", false}};
    for (const Case &c : cases) {
        write(c.file);
        // Starts from the opposite value, so a load that left the field alone would fail.
        options.pal = !c.pal;
        load();
        EXPECT_EQ(options.pal, c.pal) << c.file;
        ASSERT_TRUE(saveSettings(path, options, inputs).ok);
        // Saving writes one of the two exact words, so a loosely written "Pal" that was read as
        // NTSC is stored as "ntsc" from then on.
        EXPECT_EQ(stored("mpeg", "pal_ntsc"),
                  c.pal ? QStringLiteral("pal") : QStringLiteral("ntsc"));
    }
}

TEST_F(SettingsStoreTest, ThreadsDefaultToProcessorsUpToFourAndAreClamped)
{
    struct Case
    {
        const char *stored;
        int processors, threads, maximum;
    };
    // The maximum is the processor count, capped at 4. A stored number is held between 1 and that
    // maximum, so 8 becomes 2 on two processors and -2 becomes 1. Text that is no number counts as
    // absent and gives the maximum.
    const Case cases[] = {{"8", 2, 2, 2},     {"8", 16, 4, 4},     {nullptr, 2, 2, 2},
                          {nullptr, 1, 1, 1}, {nullptr, 16, 4, 4}, {"3", 16, 3, 4},
                          {"0", 4, 1, 4},     {"-2", 4, 1, 4},     {"many", 3, 3, 3}};
    for (const Case &c : cases) {
        write(c.stored ? QByteArray("[work]\r\nmode=") + c.stored + "\r\n" : QByteArray());
        inputs.processors = c.processors;
        load();
        EXPECT_EQ(options.threads, c.threads) << (c.stored ? c.stored : "-") << c.processors;
        EXPECT_EQ(options.threadsMaximum, c.maximum);
    }
}

TEST_F(SettingsStoreTest, OutputFormatDefaultFollowsTheBatchFlags)
{
    struct Case
    {
        const char *file;
        bool hd, wide;
        const char *format, *status;
    };
    // With no stored format, or an empty one, the sources decide: HD alone gives M2TS, HD and wide
    // together give MP4(MPEG4), neither gives DVD, and wide without HD checks nothing. A stored
    // name overrides the flags, and its case must match.
    const Case cases[] = {
        {"", false, false, "DVD", "DVD"},
        {"", true, false, "M2TS", "M2TS"},
        {"", true, true, "MP4(MPEG4)", "MP4(MPEG4)"},
        {"", false, true, "", ""},
        {"[output]\r\nformat=\r\n", true, false, "M2TS", "M2TS"},
        {"[output]\r\nformat=MOV\r\n", true, true, "MOV", "MOV"},
        // A name no button carries checks none, but the status bar shows what was stored.
        {"[output]\r\nformat=mov\r\n", false, false, "", "mov"},
    };
    for (const Case &c : cases) {
        write(c.file);
        inputs.hasHDSource = c.hd;
        inputs.hasWideSource = c.wide;
        const LoadResult result = load();
        EXPECT_EQ(options.outputFormat, QString::fromLatin1(c.format)) << c.file << c.hd << c.wide;
        EXPECT_EQ(result.statusTarget,
                  QStringLiteral("目标格式：") + QString::fromLatin1(c.status));
    }

    // Not from the file: the checked format stays, whatever the file says.
    write("[output]\r\nformat=MOV\r\n");
    // Checked in the window and different from the file's MOV, so the result shows which of the
    // two was used.
    options.outputFormat = QStringLiteral("WEBM");
    inputs.language = LanguageSlot::English;
    EXPECT_EQ(load(false).statusTarget, QStringLiteral("Output format: WEBM"));
    EXPECT_EQ(options.outputFormat, QStringLiteral("WEBM"));
}

TEST_F(SettingsStoreTest, OutputFolderNotOnAFixedDriveIsReplacedAndWrittenBack)
{
    struct Case
    {
        QString stored; // empty: the key is absent
        QString expected;
    };
    const QString kept = home + QStringLiteral("/videos/stamped");
    const QString onDisk = disk + QStringLiteral("/out");
    // The stick is removable, the share is a network mount, and the last two replaced paths are
    // not absolute on this platform. The folder under home is kept although that drive has less
    // free space, because free space matters only when a default is chosen.
    const Case cases[] = {
        {QString(), defaultFolder()},
        {QStringLiteral("   "), defaultFolder()},
        {stick + QStringLiteral("/out"), defaultFolder()},
        {share + QStringLiteral("/out"), defaultFolder()},
        {QStringLiteral("newfiles"), defaultFolder()},
        {QStringLiteral("d:\\newfiles"), defaultFolder()},
        {kept, kept},
        {onDisk, onDisk},
    };
    for (const Case &c : cases) {
        // A null string leaves the key out of the file, whereas the blank one in the table is
        // written as a present key with spaces for its value.
        write(c.stored.isNull() ? QByteArray()
                                : "[savepath]\r\nnewfilepath=" + c.stored.toUtf8() + "\r\n");
        inputs.language = LanguageSlot::SimplifiedChinese;
        const LoadResult result = load();
        EXPECT_EQ(options.outputFolder, c.expected) << c.stored.toStdString();
        // The load itself rewrites the file, so that the next start and the status bar agree on
        // the folder.
        EXPECT_EQ(stored("savepath", "newfilepath"), c.expected) << c.stored.toStdString();
        // Made by whoever writes there first, not by reading the settings.
        EXPECT_FALSE(QFileInfo::exists(c.expected)) << c.stored.toStdString();
        EXPECT_EQ(result.statusSavePath, QStringLiteral("  新文件存放目录：") + c.expected);
        EXPECT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    }
    inputs.language = LanguageSlot::English;
    // The last case left the folder on the second disk in the file, and this load keeps it.
    EXPECT_EQ(load().statusSavePath, QStringLiteral("Output folder: ") + onDisk);
}

TEST_F(SettingsStoreTest, OutputFolderThatCannotBeCreatedIsRefusedWhenAJobWouldWriteThere)
{
    // A plain file stands where a parent folder would be needed, so the output folder under it
    // cannot be created. The load accepts the path because its drive is fixed; the refusal comes
    // when a job asks whether it can write there.
    writeAll(home + QStringLiteral("/file"), "x");
    const QString impossible = home + QStringLiteral("/file/out");
    write("[savepath]\r\nnewfilepath=" + impossible.toUtf8() + "\r\n");
    const LoadResult result = load();
    EXPECT_EQ(options.outputFolder, impossible);
    EXPECT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    EXPECT_FALSE(JobRunner::outputFolderWritable(impossible));
}

TEST_F(SettingsStoreTest, HeadlessLoadLeavesTheFileAsItFoundIt)
{
    // Each would be rewritten by a window load: CRLF endings, a relative or missing output
    // folder, a folder on a USB stick.
    const QByteArray files[] = {
        "[time]\nmodel=yyyy\n[savepath]\nnewfilepath=out\n",
        "[time]\r\nmodel=yyyy\r\n",
        "[savepath]\r\nnewfilepath=" + stick.toUtf8() + "/out",
        "",
    };
    // A read-only load still corrects the output folder in the options but keeps the correction
    // out of the file, and does not count that as a problem.
    inputs.readOnly = true;
    for (const QByteArray &bytes : files) {
        write(bytes);
        const LoadResult result = load();
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_EQ(options.outputFolder, defaultFolder()) << bytes.toStdString();
        EXPECT_FALSE(QFileInfo::exists(defaultFolder()));
        EXPECT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    }
}

TEST_F(SettingsStoreTest, UnknownStoredFormatIsNamedWithTheKnownOnes)
{
    write("[output]\r\nformat=FOO\r\n");
    const LoadResult result = load();
    // No format is checked for an unknown name. The name is handed back separately so that the
    // message can quote it, and a known format leaves that field empty.
    EXPECT_EQ(options.outputFormat, QString());
    EXPECT_EQ(result.unknownFormat, QStringLiteral("FOO"));
    EXPECT_EQ(unknownFormatText(result.unknownFormat),
              QStringLiteral("Unknown output format \"FOO\"; known: DV-AVI, VCD, SVCD, DVD, WMV, "
                             "FLV, AVI(H264), MOV, MP4(MPEG4), MP4(H264), M2TS, AVI(MPEG4), WEBM, "
                             "MKV(ORIGINAL), MOV(ORIGINAL), MP4(ORIGINAL)"));
    write("[output]\r\nformat=M2TS\r\n");
    EXPECT_EQ(load().unknownFormat, QString());
}

TEST_F(SettingsStoreTest, ReadOnlySettingsAreReadAndNeverRewrittenAndSaySo)
{
    // The relative output folder gives the load something to correct. It cannot write the
    // correction, so it reports a problem, but the values it read are used all the same.
    const QByteArray bytes = "[file]\nOverwrite=0\n[savepath]\nnewfilepath=out\n";
    write(bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_TRUE(settingsFileNotice(path).contains(QLatin1String("read-only")));
    const LoadResult loaded = load(); // the window's load would correct the folder
    EXPECT_FALSE(options.overwrite);
    EXPECT_FALSE(loaded.problem.isEmpty());
    const SaveResult saved = saveSettings(path, options, inputs);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.problem.contains(QLatin1String("read-only"))) << saved.problem.toStdString();
    EXPECT_EQ(readAll(path), bytes);
    struct stat info;
    // The permission bits must be unchanged too: a save may not make the file writable to get its
    // way.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);

    // A folder in place of the file gets a notice of its own, while a missing file gets none.
    EXPECT_TRUE(settingsFileNotice(dir.path()).contains(QLatin1String("not a regular file")));
    EXPECT_EQ(settingsFileNotice(dir.filePath(QStringLiteral("missing.ini"))), QString());
}

TEST_F(SettingsStoreTest, LoadedValuesAreClampedToTheControlRanges)
{
    select(720, 576);
    // Nearly every value lies just or far outside its range. Numbers move to the nearest end, so
    // size 500 becomes 200 and font opacity 5 becomes 10. The negative colour ends as 0xFFFFFF and
    // not as 0. Rotation 7, preview background 9 and the aspect "wide" match no choice and fall
    // back to None.
    write("[font720x576__]\r\nsize=500\r\nfontAlpha=5\r\nfontshadowAlpha=101\r\n"
          "miaobiansize=-1\r\nmiaobianexp=9\r\nshadowsize=0\r\nshadowDistance=11\r\n"
          "fontmiaobianAlpha=0\r\nshadowAngle=400\r\nfontcolor=-5\r\n"
          "[Linespacing720x576__]\r\nvalue=-1000\r\n[wordspacing720x576__]\r\nvalue=9000\r\n"
          "[scalewidth720x576__]\r\nvalue=9.5\r\n[scaleheight720x576__]\r\nvalue=0\r\n"
          "[manu_frame]\r\nvalue=1\r\n[Onlythehead]\r\nseconds=99999\r\n[bit]\r\nBitRate=12\r\n"
          "[rotate]\r\nset=7\r\n[font]\r\nprevback=9\r\n[AspectRatio]\r\nmode=wide\r\n");
    load();
    const StampLook &look = options.look;
    EXPECT_EQ(look.size, 200);
    EXPECT_EQ(look.fontAlpha, 10);
    EXPECT_EQ(look.shadowAlpha, 100);
    EXPECT_EQ(look.outlineSize, 0);
    EXPECT_EQ(look.outlineSpread, 7);
    EXPECT_EQ(look.shadowSize, 1);
    EXPECT_EQ(look.shadowDistance, 10);
    EXPECT_EQ(look.outlineAlpha, 10);
    EXPECT_EQ(look.shadowAngle, 360);
    EXPECT_EQ(look.fontColor, 16777215u);
    EXPECT_EQ(look.lineSpacing, -200);
    EXPECT_EQ(look.wordSpacing, 5000);
    EXPECT_DOUBLE_EQ(look.scaleWidth, 5.0);
    EXPECT_DOUBLE_EQ(look.scaleHeight, 0.1);
    EXPECT_EQ(options.manualFrameRate, 2);
    EXPECT_EQ(options.onlyHeadSeconds, 3600);
    EXPECT_EQ(options.bitRateChoice, 8);
    EXPECT_EQ(options.rotation, Rotation::None);
    EXPECT_EQ(options.previewBack, PreviewBack::None);
    EXPECT_EQ(options.aspect, AspectMode::None);
}

TEST_F(SettingsStoreTest, EverythingSavedLoadsBackInTheFileOrder)
{
    select(720, 576);
    load();
    Options saved = options;
    StampLook &look = saved.look;
    // The values are positional and must follow the declaration order of the look's members. A
    // member added in the middle shifts everything after it, and where the types happen to fit the
    // compiler will not object.
    look = StampLook{QStringLiteral("DejaVu Sans"),
                     33,
                     false,
                     true,
                     0x112233,
                     0x445566,
                     0x778899,
                     0xAABBCC,
                     0xDDEEFF,
                     55,
                     70,
                     true,
                     true,
                     4,
                     3,
                     true,
                     9,
                     8,
                     40,
                     210,
                     -15,
                     25,
                     1.25,
                     0.75};
    saved.rotation = Rotation::Half;
    saved.timeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
    saved.copyTimestamp = false;
    saved.previewBack = PreviewBack::Transparent;
    saved.overwrite = false;
    saved.renameByTime = true;
    saved.keepPath = true;
    saved.removeAudio = true;
    saved.manualFrame = true;
    saved.manualFrameRate = 50;
    saved.onlyHead = true;
    saved.onlyHeadSeconds = 12;
    saved.convertOnly = true;
    saved.outputFormat = QStringLiteral("AVI(H264)");
    saved.aspect = AspectMode::Ratio169;
    saved.pal = false;
    saved.threads = 1;
    saved.bitRateChoice = 5;
    saved.customBitrate = false;
    saved.outputFolder = home + QStringLiteral("/out");
    saved.x = 30;
    saved.y = 40;
    const SaveResult written = saveSettings(path, saved, inputs);
    ASSERT_TRUE(written.ok) << written.problem.toStdString();
    EXPECT_EQ(written.statusTarget, QStringLiteral("目标格式：AVI(H264)"));

    options = Options{};
    const LoadResult result = load();
    // Compares the complete options, so a field that is saved but not loaded, or the reverse,
    // shows up here, provided its value above differs from the default.
    EXPECT_EQ(options, saved);
    // With conversion only, the stamp controls are hidden. With the custom bit rate switched off,
    // the preset choice is enabled and the custom field is not.
    EXPECT_FALSE(result.stampControlsVisible);
    EXPECT_TRUE(result.bitRateChoiceEnabled);
    EXPECT_FALSE(result.customBitrateEnabled);

    // Needs a file with nothing in it, because the first load already put [savepath] into the
    // other one and so changed the order of its sections.
    const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
    ASSERT_TRUE(saveSettings(fresh, saved, inputs).ok);
    EXPECT_EQ(IniFile(fresh).sections(), QStringList({"rotate",
                                                      "time",
                                                      "font720x576_180_",
                                                      "Linespacing720x576_180_",
                                                      "wordspacing720x576_180_",
                                                      "scalewidth720x576_180_",
                                                      "scaleheight720x576_180_",
                                                      "file",
                                                      "RemoveAudio",
                                                      "manu_frame",
                                                      "Onlythehead",
                                                      "Dosubtitles",
                                                      "font",
                                                      "output",
                                                      "AspectRatio",
                                                      "mpeg",
                                                      "720x576_180_",
                                                      "bit",
                                                      "work",
                                                      "savepath",
                                                      "Custom_bitrate"}));
}

TEST_F(SettingsStoreTest, DefaultTimeFormatAndFontFollowTheLanguageAndFontList)
{
    struct Case
    {
        LanguageSlot language;
        int entries;
        const char *format;
    };
    const Case cases[] = {
        {LanguageSlot::SimplifiedChinese, 15, "yyyy'年'mm'月'dd'日' hh:mm:ss"},
        {LanguageSlot::English, 18, "mm-dd-yyyy hh:mm:ss"},
        {LanguageSlot::TraditionalChinese, 16, "yyyy-mm-dd hh:mm:ss"},
    };
    for (const Case &c : cases) {
        inputs.language = c.language;
        load();
        EXPECT_EQ(options.timeFormat, QString::fromUtf8(c.format));
        EXPECT_EQ(timeFormatList(c.language).size(), c.entries);
    }
    // The Simplified Chinese default is also in this list, but further down; the default comes
    // from the language and not from which formats are offered.
    EXPECT_EQ(timeFormatList(LanguageSlot::TraditionalChinese).at(4),
              QStringLiteral("yyyy'年'mm'月'dd'日' hh:mm:ss"));

    write("[font0x0__]\r\nname2=Nonexistent Sans\r\n");
    // A stored font that is not installed is replaced by DejaVu Sans here, not by Times New Roman,
    // though that is listed too. A stored font that is in the list is kept.
    inputs.fontFamilies = QStringList{"DejaVu Sans", "Times New Roman"};
    load();
    EXPECT_EQ(options.look.fontName, QStringLiteral("DejaVu Sans"));
    write("[font0x0__]\r\nname2=Times New Roman\r\n");
    load();
    EXPECT_EQ(options.look.fontName, QStringLiteral("Times New Roman"));
}

TEST_F(SettingsStoreTest, SchemeForAnotherFrameSizeIsRefusedAndNothingChanges)
{
    const QString scheme = dir.filePath(QStringLiteral("pal.int"));
    select(720, 576);
    load();
    options.look.size = 31;
    ASSERT_TRUE(saveScheme(scheme, options, inputs).ok);
    // The scheme records the frame size it was made for, and loading compares this entry with the
    // selected one.
    EXPECT_EQ(IniFile(scheme).readString("w_h", "xy", ""), QStringLiteral("720x576"));
    const QByteArray schemeBytes = readAll(scheme);

    select(1920, 1080);
    load();
    // Options and both files are captured before the attempt, since a refused scheme must change
    // none of them.
    const Options before = options;
    const QByteArray settingsBefore = readAll(path);
    const LoadResult result = loadScheme(scheme, options, inputs);
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.refusal, QStringLiteral("输入文件尺寸与此方案不匹配"));
    EXPECT_EQ(options, before);
    EXPECT_EQ(readAll(scheme), schemeBytes);
    EXPECT_EQ(readAll(path), settingsBefore);
    inputs.language = LanguageSlot::English;
    EXPECT_EQ(loadScheme(scheme, options, inputs).refusal,
              QStringLiteral("The videos' frame size does not match this scheme."));

    // A scheme that is missing or cannot be decoded is refused too, and not created or touched.
    const QString missing = dir.filePath(QStringLiteral("missing.int"));
    const QString broken = dir.filePath(QStringLiteral("broken.int"));
    // The length is given because the bytes include a zero, at which a plain literal would end.
    // Its size entry matches the selected frame, so the refusal has to come from the bytes that
    // cannot be decoded.
    writeAll(broken, QByteArray("[w_h]\r\nxy=1920x1080\r\n\xFF\xFE\x00\x81", 24));
    for (const QString &bad : {missing, broken}) {
        const LoadResult refused = loadScheme(bad, options, inputs);
        EXPECT_FALSE(refused.applied);
        EXPECT_TRUE(refused.refusal.contains(bad));
        EXPECT_EQ(options, before);
    }
    // Looking for a missing scheme must not create an empty one.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(readAll(broken).size(), 24);
}

// The formats that copy the picture are format names like the others: a settings file and a
// scheme keep them.
TEST_F(SettingsStoreTest, OriginalFormatsAreKeptBySettingsAndSchemes)
{
    const QString scheme = dir.filePath(QStringLiteral("copy.int"));
    select(1920, 1080);
    for (const char *name : {"MKV(ORIGINAL)", "MOV(ORIGINAL)", "MP4(ORIGINAL)"}) {
        SCOPED_TRACE(name);
        write(QByteArray("[output]\r\nformat=") + name + "\r\n");
        const LoadResult fromSettings = load();
        EXPECT_EQ(fromSettings.unknownFormat, QString());
        EXPECT_EQ(options.outputFormat, QLatin1String(name));
        ASSERT_TRUE(saveScheme(scheme, options, inputs).ok);
        // A fresh set of options, so the format can have come from nothing but the scheme.
        Options loaded;
        ASSERT_TRUE(loadScheme(scheme, loaded, inputs).applied);
        EXPECT_EQ(loaded.outputFormat, QLatin1String(name));
    }
}

TEST_F(SettingsStoreTest, SchemeRoundTripsAndHasItsOwnDefaults)
{
    const QString scheme = dir.filePath(QStringLiteral("hd.int"));
    select(1920, 1080);
    load();
    Options saved = options;
    saved.look.size = 52;
    saved.look.fontAlpha = 65;
    saved.look.outline = false;
    saved.look.boxColor = 0x123456;
    saved.rotation = Rotation::Cw270;
    saved.outputFormat = QStringLiteral("MP4(H264)");
    saved.customBitrateValue = 4000;
    saved.x = 500;
    saved.y = 900;
    ASSERT_TRUE(saveScheme(scheme, saved, inputs).ok);
    const IniFile written(scheme);
    // The custom bit rate is stored under the name of the output format, with a second "_check"
    // key that says whether it is switched on.
    EXPECT_EQ(written.readString("Custom_bitrate", "MP4(H264)", ""), QStringLiteral("4000"));
    EXPECT_EQ(written.readString("Custom_bitrate", "MP4(H264)_check", ""), QStringLiteral("1"));
    EXPECT_EQ(written.sections().first(), QStringLiteral("rotate"));

    Options loaded;
    loaded.customBitrateValue = 7;
    const LoadResult result = loadScheme(scheme, loaded, inputs);
    ASSERT_TRUE(result.applied);
    // A scheme load sets both slider maximums to 10000 and not to the frame size, while the
    // position itself is passed on as stored.
    EXPECT_EQ(result.sliders, (SliderUpdate{true, 10000, 10000, true, 500, 900}));
    EXPECT_EQ(loaded.look, saved.look);
    EXPECT_EQ(loaded.rotation, Rotation::Cw270);
    EXPECT_EQ(loaded.outputFormat, QStringLiteral("MP4(H264)"));
    EXPECT_EQ(loaded.customBitrateValue, 7); // not read back from a scheme
    EXPECT_EQ(result.statusTarget, QStringLiteral("目标格式：MP4(H264)"));

    // A scheme that names only its size: its own defaults, and a size of 0 changes nothing.
    writeAll(scheme, "[w_h]\r\nxy=1920x1080\r\n[font]\r\nsize=0\r\n");
    Options sparse;
    sparse.look.size = 77;
    // Defaults of a scheme differ from those of a settings file: font opacity 90 and shadow
    // opacity 50, with DVD as the format even at this size. The position is again a twelfth of the
    // frame, 1920 / 12 = 160 and 1080 / 12 = 90.
    loadScheme(scheme, sparse, inputs);
    EXPECT_EQ(sparse.look.size, 77);
    EXPECT_EQ(sparse.look.fontAlpha, 90);
    EXPECT_EQ(sparse.look.shadowAlpha, 50);
    EXPECT_TRUE(sparse.look.outline);
    EXPECT_TRUE(sparse.look.shadow);
    EXPECT_EQ(sparse.outputFormat, QStringLiteral("DVD"));
    EXPECT_EQ(sparse.x, 160);
    EXPECT_EQ(sparse.y, 90);
    // Loading a scheme fills in a missing output folder and writes it to the scheme file, just as
    // a settings load does.
    EXPECT_EQ(IniFile(scheme).readString("savepath", "newfilepath", ""), defaultFolder());
}

TEST_F(SettingsStoreTest, DamagedFilesLoadDefaultsAndAreNotMadeWorse)
{
    // The factor 151 is odd, so each stretch of 256 bytes contains every byte value once, zero
    // bytes included.
    QByteArray garbage;
    for (int i = 0; i < 3000; ++i)
        garbage.append(char((i * 151 + 13) & 0xFF));
    // Cut in the middle of a UTF-16 code unit.
    const char16_t units[] = u"[work]\r\nmode=1\r\n[fo";
    // The literal's terminating zero unit is taken off and a single byte is added, which leaves
    // half a code unit at the end, as a write that was cut short would.
    const QByteArray truncatedUtf16
        = QByteArray("\xFF\xFE", 2)
          + QByteArray(reinterpret_cast<const char *>(units), sizeof(units) - 2) + 'x';
    const QByteArray full = "[work]\r\nmode=1\r\n[font0x0__]\r\nsize=30\r\nfontAlpha=55\r\n";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool keepsBytes; // a load must leave the file byte for byte
    };
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"garbage", garbage, true},
        {"truncated", full.left(full.size() - 6), false},
        {"truncated utf-16", truncatedUtf16, false},
    };
    for (const Case &c : cases) {
        write(c.bytes);
        options = Options{};
        inputs.processors = 4;
        const LoadResult result = load();
        EXPECT_EQ(options.look.fontName, QStringLiteral("Times New Roman")) << c.name;
        EXPECT_EQ(options.outputFolder, defaultFolder()) << c.name;
        // Bytes that cannot be decoded are left as they are and reported, because writing the
        // chosen folder would destroy what might still be recovered. Files that are merely cut
        // short are readable and get the folder added.
        if (c.keepsBytes) {
            EXPECT_EQ(readAll(path), c.bytes) << c.name;
            EXPECT_FALSE(result.problem.isEmpty()) << c.name;
        } else {
            // What was there is kept (bar a last byte cut mid-character), and the output folder
            // the load had to choose is written down, in an empty file too.
            EXPECT_TRUE(readAll(path).startsWith(c.bytes.left(c.bytes.size() - 1))) << c.name;
            EXPECT_EQ(IniFile(path).readState(), IniFile::ReadState::Read) << c.name;
            EXPECT_EQ(IniFile(path).readString("savepath", "newfilepath", ""), defaultFolder())
                << c.name;
        }
    }
    // The last case, the cut UTF-16 text, still holds mode=1. With four processors the default
    // would have been 4.
    EXPECT_EQ(options.threads, 1); // read from the part before the cut

    write(full.left(full.size() - 6));
    load();
    // Six bytes less cut the last line down to "fontAlph", which is no known key. The size before
    // it is read as 30 and the opacity takes its default of 100.
    EXPECT_EQ(options.look.size, 30);
    EXPECT_EQ(options.look.fontAlpha, 100);

    // Saving over garbage moves it aside first; nothing of it is lost.
    write(garbage);
    load();
    const SaveResult saved = saveSettings(path, options, inputs);
    // The save succeeds and still fills in the problem text, so that the user learns where the old
    // contents went. A caller must therefore not read a non-empty problem as failure.
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    EXPECT_TRUE(saved.problem.contains(QStringLiteral(".damaged")));
    EXPECT_EQ(readAll(path + QStringLiteral(".damaged")), garbage);
    EXPECT_EQ(IniFile(path).readState(), IniFile::ReadState::Read);
}

TEST_F(SettingsStoreTest, UnreadableFileLoadsDefaultsAndIsNeverReplaced)
{
    QDir().mkpath(path); // a folder where the file should be: unreadable even for root
    options.threads = 3;
    const LoadResult result = load();
    // The 3 set beforehand is replaced by the default for two processors, so an unreadable file
    // resets the options just as an empty one does.
    EXPECT_EQ(options.threads, 2);
    EXPECT_FALSE(result.problem.isEmpty());
    const SaveResult saved = saveSettings(path, options, inputs);
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.problem.isEmpty());
    // The save must fail without removing or renaming what stands in its way.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Numbers at the very ends of int (and floats that are no number) are held to their ranges on
// load, before anything adds to, scales or rounds them; a stamp position keeps its side of the
// picture but no farther than kStampPositionLimit.
TEST_F(SettingsStoreTest, NumbersAtTheEndsOfIntAreHeldBeforeUse)
{
    select(720, 576);
    // Negating or adding to numbers like these would overflow an int, so they are bounded first.
    // Positions become 100000 and -100000 with their signs kept; the other integers move to the
    // near end of their range. For the scales, minus infinity counts as no number and gives 1.0,
    // not the lower limit 0.1.
    write("[720x576__]\r\nx=2147483647\r\ny=-2147483648\r\n"
          "[font720x576__]\r\nsize=2147483647\r\nfontAlpha=-2147483648\r\n"
          "miaobiansize=2147483647\r\nshadowDistance=-2147483648\r\nshadowAngle=2147483647\r\n"
          "[Linespacing720x576__]\r\nvalue=-2147483648\r\n"
          "[wordspacing720x576__]\r\nvalue=2147483647\r\n"
          "[scalewidth720x576__]\r\nvalue=nan\r\n[scaleheight720x576__]\r\nvalue=-inf\r\n"
          "[manu_frame]\r\nvalue=2147483647\r\n[Onlythehead]\r\nseconds=-2147483648\r\n"
          "[bit]\r\nBitRate=2147483647\r\n");
    const LoadResult result = load();
    EXPECT_EQ(options.x, 100000);
    EXPECT_EQ(options.y, -100000);
    EXPECT_FALSE(result.sliders.setPosition); // x past the slider: the sliders stay
    const StampLook &look = options.look;
    EXPECT_EQ(look.size, 200);
    EXPECT_EQ(look.fontAlpha, 10);
    EXPECT_EQ(look.outlineSize, 10);
    EXPECT_EQ(look.shadowDistance, 1);
    EXPECT_EQ(look.shadowAngle, 360);
    EXPECT_EQ(look.lineSpacing, -200);
    EXPECT_EQ(look.wordSpacing, 5000);
    EXPECT_DOUBLE_EQ(look.scaleWidth, 1.0); // no number: the default
    EXPECT_DOUBLE_EQ(look.scaleHeight, 1.0);
    EXPECT_EQ(options.manualFrameRate, 3600);
    EXPECT_EQ(options.onlyHeadSeconds, 2);
    EXPECT_EQ(options.bitRateChoice, 8);

    // A scheme's position the same way.
    const QString scheme = dir.filePath(QStringLiteral("edge.int"));
    writeAll(scheme, "[w_h]\r\nxy=720x576\r\n[pos]\r\nx=-2147483648\r\ny=2147483647\r\n");
    const LoadResult fromScheme = loadScheme(scheme, options, inputs);
    ASSERT_TRUE(fromScheme.applied);
    EXPECT_EQ(options.x, -100000);
    EXPECT_EQ(options.y, 100000);
    // Here a scheme differs from a settings file: the sliders are moved even for a position out of
    // their range, held to 0 and 10000, while the options keep the farther values.
    EXPECT_EQ(fromScheme.sliders.barxPosition, 0);
    EXPECT_EQ(fromScheme.sliders.baryPosition, 10000);
}
