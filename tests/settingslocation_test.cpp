/*
 * Checks where locateSettings puts the settings file and which older copy it takes over, using
 * throwaway program, data and store folders. The tests write a configx.ini into one or more of
 * them, locate the settings, and look at which files remain and what they hold. The last test
 * carries the located path on through loadSettings and saveSettings, to show that a reset file
 * gives defaults and keeps its encoding.
 */
#include "settings/settingslocation.h"

#include <gtest/gtest.h>

#include "fake_drives.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/inifile.h"
#include "settings/settingsstore.h"

using namespace marvane;

namespace {

// dir has to be declared first, because the other members build their paths from it in declaration
// order. The constructor makes program and store but leaves data missing, so a test that needs a
// file there beforehand makes that folder itself.
struct Folders
{
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    QString data = dir.filePath(QStringLiteral("data"));
    QString store = dir.filePath(QStringLiteral("store"));
    DataFolderEnvironment env{program, data, dir.filePath(QStringLiteral("config"))};
    Folders()
    {
        QDir().mkpath(program);
        QDir().mkpath(store);
    }
};

} // namespace

TEST(SettingsLocation, SettingsPathIsConfigxInTheDataFolder)
{
    Folders f;
    const SettingsLocation location = locateSettings(QString(), f.env);
    EXPECT_EQ(location.dataFolder, f.data + "/");
    EXPECT_EQ(location.settingsPath, f.data + "/configx.ini");
    EXPECT_TRUE(location.problems.isEmpty());
    EXPECT_FALSE(QFile::exists(location.settingsPath));
}

TEST(SettingsLocation, MovesAnOlderCopyOnceAndNeverOverwrites)
{
    Folders f;
    writeAll(f.program + "/configx.ini", "[work]\r\nmode=3\r\n");
    const SettingsLocation first = locateSettings(QString(), f.env);
    EXPECT_EQ(readAll(first.settingsPath), QByteArray("[work]\r\nmode=3\r\n"));
    EXPECT_FALSE(QFile::exists(f.program + "/configx.ini"));

    // A copy that appears later (an older installation run again) is left where it is.
    writeAll(f.program + "/configx.ini", "[work]\r\nmode=1\r\n");
    writeAll(f.store + "/configx.ini", "[work]\r\nmode=2\r\n");
    // The three copies hold mode 3, 1 and 2, so the value read back tells which one won.
    const SettingsLocation second = locateSettings(QString(), f.env, f.store + "/");
    EXPECT_EQ(readAll(second.settingsPath), QByteArray("[work]\r\nmode=3\r\n"));
    EXPECT_TRUE(QFile::exists(f.program + "/configx.ini"));
    EXPECT_TRUE(QFile::exists(f.store + "/configx.ini"));
}

TEST(SettingsLocation, RecoversTheRedirectedCopyWhenTheProgramFolderHasNone)
{
    Folders f;
    writeAll(f.store + "/configx.ini", "[bit]\r\nBitRate=4\r\n");
    // The last argument names the folder to take a copy from when the program folder has none; the
    // copy is moved, so its source is gone afterwards.
    const SettingsLocation location = locateSettings(QString(), f.env, f.store + "/");
    EXPECT_EQ(readAll(location.settingsPath), QByteArray("[bit]\r\nBitRate=4\r\n"));
    EXPECT_FALSE(QFile::exists(f.store + "/configx.ini"));
}

TEST(SettingsLocation, IniSwitchLeavesAnEmptyUtf16FileAndDefaults)
{
    Folders f;
    QDir().mkpath(f.data);
    writeAll(f.data + "/configx.ini", "[work]\r\nmode=3\r\n[mpeg]\r\npal_ntsc=ntsc\r\n");
    // Neither capitals nor a longer word count as the switch, so the file still opens with a
    // section header.
    for (const QString &argument : {QStringLiteral("INI"), QStringLiteral("ini2")}) {
        locateSettings(argument, f.env);
        EXPECT_EQ(readAll(f.data + "/configx.ini").left(1), QByteArray("["))
            << argument.toStdString();
    }
    // Blanks around the word are ignored. What remains of the file is the two-byte mark of
    // little-endian UTF-16.
    const SettingsLocation location = locateSettings(QStringLiteral(" ini "), f.env);
    EXPECT_EQ(readAll(location.settingsPath), QByteArray("\xFF\xFE", 2));

    Options options;
    FakeDrives drives;
    drives.home = f.dir.filePath(QStringLiteral("home"));
    SettingsInputs inputs;
    inputs.processors = 4;
    inputs.drives = &drives;
    loadSettings(location.settingsPath, true, options, inputs);
    // The old file said ntsc and mode 3, so PAL and a thread count equal to the four processors
    // show that nothing of it was read.
    EXPECT_TRUE(options.pal);
    EXPECT_EQ(options.threads, 4);
    // Later writes keep the file UTF-16 and non-Latin text survives.
    options.look.fontName = QStringLiteral("宋体");
    ASSERT_TRUE(saveSettings(location.settingsPath, options, inputs).ok);
    EXPECT_TRUE(readAll(location.settingsPath).startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_EQ(IniFile(location.settingsPath).encoding(), IniFile::Encoding::Utf16Le);
    // No frame size was selected, hence the 0x0__ suffix in the section name.
    EXPECT_EQ(IniFile(location.settingsPath).readString("font0x0__", "name2", ""),
              QStringLiteral("宋体"));
}
