/*
 * Checks reading and writing of ini files against real files in a temporary folder that each test
 * makes for itself. A test puts bytes on disk, opens an IniFile on the path, reads or changes
 * values, then compares the raw bytes or reads them back through a second object. Changes reach
 * the disk through flush() or, without it, through the destructor, so the inner braces matter:
 * they decide when that last write happens relative to the checks. The later tests cover refusal:
 * a failed or forbidden write must report an error and leave what was there untouched.
 */
#include "base/inifile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "path_facts.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace marvane;

TEST(IniFile, ReadsWithPrivateProfileSemantics)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // The last section ends its lines with a bare LF while the others use CRLF, so both endings
    // are read from one file.
    writeAll(path, "[Custom_bitrate]\r\nCheck=1\r\n[font720x576__]\r\nsize = 24\r\n"
                   "fsBold=0\r\nname2=\"Times New Roman\"\r\nbad=12abc\r\nneg=-7\r\n"
                   "[scalewidth]\nvalue=1.5\n");
    IniFile ini(path);
    struct Case
    {
        const char *section, *key;
        int def, expected;
    };
    // Where a value should be found, the default differs from it, so a silent fallback cannot
    // pass. A number with trailing text counts as no number: "12abc" gives the default 9, not 12.
    const Case ints[] = {
        {"custom_bitrate", "check", 0, 1}, {"FONT720X576__", "SIZE", 3, 24},
        {"font720x576__", "fsbold", 1, 0}, {"font720x576__", "bad", 9, 9},
        {"font720x576__", "neg", 0, -7},   {"font720x576__", "missing", 5, 5},
        {"nosection", "size", 44, 44},
    };
    for (const Case &c : ints)
        EXPECT_EQ(ini.readInteger(c.section, c.key, c.def), c.expected) << c.section << c.key;
    EXPECT_FALSE(ini.readBool("font720x576__", "fsBold", true));
    EXPECT_TRUE(ini.readBool("custom_bitrate", "Check", false));
    EXPECT_EQ(ini.readString("font720x576__", "name2", "x"), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(ini.readFloat("scalewidth", "value", 1.0), 1.5);
    // Floats follow the same rule as integers: "12abc" yields the default 2.5, not 12.
    EXPECT_DOUBLE_EQ(ini.readFloat("font720x576__", "bad", 2.5), 2.5);
}

TEST(IniFile, KeepsEncodingAndNonLatinValues)
{
    QTemporaryDir dir;
    const QString utf16 = dir.filePath("u16.ini");
    const QString utf8 = dir.filePath("u8.ini");
    ASSERT_TRUE(IniFile::createEmptyUtf16(utf16));
    EXPECT_EQ(readAll(utf16), QByteArray("\xFF\xFE", 2));
    // The first path already holds a UTF-16 mark, the second does not exist yet. The same writes
    // must therefore keep UTF-16 in one and produce UTF-8 in the other.
    for (const QString &path : {utf16, utf8}) {
        {
            IniFile ini(path);
            ini.writeString("font1920x1080__", "name2", QStringLiteral("宋体"));
            ini.writeString("savepath", "newfilepath", QStringLiteral("/home/用户/newfiles"));
            ini.writeBool("time", "copytimestamp", false);
            ASSERT_TRUE(ini.flush());
        }
        IniFile again(path);
        EXPECT_EQ(again.readString("FONT1920x1080__", "Name2", ""), QStringLiteral("宋体"));
        EXPECT_EQ(again.readString("savepath", "newfilepath", ""),
                  QStringLiteral("/home/用户/newfiles"));
        // Read as a string on purpose, to pin the stored form of false as "0".
        EXPECT_EQ(again.readString("time", "copytimestamp", ""), QStringLiteral("0"));
    }
    EXPECT_TRUE(readAll(utf16).startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_TRUE(readAll(utf8).contains("宋体"));
}

TEST(IniFile, UpdatesInPlaceWithoutDuplicatingKeysOrSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, "; comment\r\n[work]\r\nmode=4\r\n\r\n[bit]\r\nBitRate=2\r\n");
    {
        IniFile ini(path);
        // The lookup ignores case, but the file's own spelling stays: the result has "mode=2"
        // under "[work]", not a second "MODE".
        ini.writeString("WORK", "MODE", "2");
        ini.writeString("work", "extra", "x");
        ini.writeInteger("new", "k", 5);
    }
    // The new key goes after the section's last entry and before the blank line that separates it
    // from "[bit]"; the new section is appended with a blank line of its own. No flush() was
    // called, so these bytes come from the destructor.
    EXPECT_EQ(readAll(path), QByteArray("; comment\r\n[work]\r\nmode=2\r\nextra=x\r\n\r\n"
                                        "[bit]\r\nBitRate=2\r\n\r\n[new]\r\nk=5\r\n"));
}

TEST(IniFile, GarbageOrMissingFilesReadAsEmpty)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath("g.ini");
    QByteArray bytes;
    // 131 is odd, so the sequence 7, 138, 13, ... runs through all 256 byte values before
    // repeating, 16 times over in 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 131 + 7) & 0xFF));
    writeAll(garbage, bytes);
    IniFile g(garbage);
    EXPECT_EQ(g.readInteger("work", "mode", 3), 3);
    IniFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.readString("a", "b", "def"), QStringLiteral("def"));
    // Looking up a value in a missing file must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath("none.ini")));
}

TEST(IniFile, RefusedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/a.ini"); // folder missing: the write must fail
    IniFile ini(path);
    ini.writeString("a", "b", "c");
    QString error;
    EXPECT_FALSE(ini.flush(&error));
    EXPECT_FALSE(error.isEmpty());

    // A write the system refuses half-way (no room for the new file) keeps the old one whole.
    const QString old = dir.filePath("old.ini");
    const QByteArray oldBytes = "[a]\r\nb=1\r\n";
    writeAll(old, oldBytes);
    {
        IniFile grown(old);
        // The new content comes to 217 bytes (5 + 5 for the old lines, 207 for the new one), well
        // over the limit of 64 set next, while the old file has only 10.
        grown.writeString("a", "long", QString(200, QLatin1Char('x')));
        // Declared after grown, so it is destroyed first; swapping the two would leave the limit
        // in force during the destructor's write.
        const FileSizeLimit limit(64);
        QString refused;
        EXPECT_FALSE(grown.flush(&refused));
        EXPECT_FALSE(refused.isEmpty());
        EXPECT_EQ(readAll(old), oldBytes);
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.ini"});
    } // the destructor's write comes after the limit is lifted
}

TEST(IniFile, DamagedFilesAreNeverWrittenBack)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray bytes; // null: no file; "dir": a folder in its place
        IniFile::ReadState state;
        bool written; // a damaged file must never be replaced by what little was read of it
    };
    // Arrays with embedded zero bytes need an explicit length, since a plain literal would end at
    // the first zero. A UTF-16 file with an odd last byte still counts as read, but a high
    // surrogate followed by a line end (D800, 000D) does not decode, nor does C3 followed by 28 in
    // UTF-8.
    const Case cases[] = {
        {"missing", QByteArray(), IniFile::ReadState::Missing, true},
        {"plain", "[a]\r\nb=1\r\n", IniFile::ReadState::Read, true},
        {"utf-16 cut mid-unit", QByteArray("\xFF\xFE[\0a\0]\0x", 9), IniFile::ReadState::Read,
         true},
        {"invalid utf-8", "[a]\r\nb=\xC3\x28\r\n", IniFile::ReadState::Undecodable, false},
        {"utf-16 lone surrogate", QByteArray("\xFF\xFE[\0a\0]\0\r\0\n\0b\0=\0\0\xD8\r\0\n\0", 22),
         IniFile::ReadState::Undecodable, false},
        {"binary", QByteArray("[a]\r\nb=1\0\0\x01", 12), IniFile::ReadState::Undecodable, false},
        {"dir", "dir", IniFile::ReadState::Unreadable, false},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.bytes == "dir")
            QDir().mkpath(path);
        else if (!c.bytes.isNull())
            writeAll(path, c.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.readState(), c.state) << c.name;
        ini.writeString("a", "c", "2");
        QString error;
        EXPECT_EQ(ini.flush(&error), c.written) << c.name;
        EXPECT_EQ(ini.isDamaged(), !c.written) << c.name;
        if (!c.written) {
            EXPECT_FALSE(error.isEmpty()) << c.name;
            if (c.bytes == "dir") {
                EXPECT_TRUE(QFileInfo(path).isDir()) << c.name;
            } else {
                EXPECT_EQ(readAll(path), c.bytes) << c.name;
            }
        } else {
            EXPECT_EQ(IniFile(path).readString("a", "c", ""), QStringLiteral("2")) << c.name;
        }
    }
    // The earlier write of "c" must have kept "b=1" in the same section.
    EXPECT_EQ(IniFile(dir.filePath("plain")).readInteger("A", "B", 0), 1);
}

TEST(IniFile, ReadOnlyFilesDevicesAndOversizedFilesAreNeverReplaced)
{
    QTemporaryDir dir;
    const QByteArray content = "[a]\nb=7\n"; // LF endings: a write would make them CRLF
    const QString readOnly = dir.filePath("readonly.ini");
    writeAll(readOnly, content);
    // On POSIX, renaming a new file over an old one needs rights on the folder, not on the file,
    // so this mode alone would not stop a replacement.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(readOnly, link));
    const QString device = dir.filePath("null.ini");
    const bool haveDevice
        = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const QString huge = dir.filePath("huge.ini");
    writeAll(huge, content);
    // The file still begins with a valid "b=7", so reading 0 below shows that nothing of an
    // oversized file is used.
    ASSERT_TRUE(QFile::resize(huge, IniFile::kMaxFileBytes + 1));
    const QString ordinary = dir.filePath("ordinary.ini");
    writeAll(ordinary, content);

    struct Case
    {
        QString path;
        IniFile::ReadState state;
        int value; // of a/b as read
        bool writable;
        // Differs from writable only for the oversized file: saving changes into it is refused,
        // but starting afresh is allowed.
        bool resettable; // by the "ini" switch, which asks for a fresh file
    };
    std::vector<Case> cases = {
        {readOnly, IniFile::ReadState::Read, 7, false, false},
        {link, IniFile::ReadState::Read, 7, false, false},
        {huge, IniFile::ReadState::Unreadable, 0, false, true},
        {ordinary, IniFile::ReadState::Read, 7, true, true},
    };
    if (haveDevice) // making a device needs privileges a test run may not have
        cases.push_back({device, IniFile::ReadState::Unreadable, 0, false, false});
    for (const Case &c : cases) {
        const PathFacts before = factsOf(c.path);
        {
            IniFile ini(c.path);
            EXPECT_EQ(ini.readState(), c.state) << c.path.toStdString();
            EXPECT_EQ(ini.readInteger("a", "b", 0), c.value) << c.path.toStdString();
            ini.writeString("a", "c", "1");
            QString error;
            EXPECT_EQ(ini.flush(&error), c.writable) << c.path.toStdString();
            EXPECT_EQ(error.isEmpty(), c.writable) << c.path.toStdString();
        }
        if (!c.writable) {
            // Compared after the inner block has closed, so the destructor's own write attempt is
            // covered as well as flush().
            EXPECT_TRUE(factsOf(c.path) == before) << c.path.toStdString();
        }
        // Comes last because a successful reset discards the content that the checks above rely
        // on.
        EXPECT_EQ(IniFile::createEmptyUtf16(c.path), c.resettable) << c.path.toStdString();
        if (!c.resettable) {
            EXPECT_TRUE(factsOf(c.path) == before) << c.path.toStdString();
        }
    }
    EXPECT_EQ(factsOf(readOnly).mode & 07777, 0444u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
