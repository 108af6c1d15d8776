/*
 * Checks how mounts are read, which of them count as fixed drives, and how an output folder is
 * chosen from those. The parser and the single-mount rule are tested on their own. The later tests
 * pass a made-up machine to the functions that list the fixed drives, pick the one with the most
 * free space and judge a folder. The last test runs the same functions on the real system.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include "fake_drives.h"
#include "test_support.h"

#include <QDir>

using namespace marvane;

TEST(Drives, ParsesMountInfoWithEscapesAndOptionalFields)
{
    // The number of optional fields before the lone dash varies: none in the first line, two in
    // the second. The type and source therefore have to be found from the dash and not by a fixed
    // position. The doubled backslash leaves \040 in the text, the octal escape for a space.
    const QByteArray text
        = "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
          "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 shared:2 - ext3 /dev/sdb1 rw\n"
          "40 27 0:50 / /srv/backup ro,nosuid - xfs /dev/sdc1 rw\n"
          "41 27 0:51 / /net/share rw - nfs4 server:/export rw,vers=4\n"
          "broken line\n";
    const QList<MountEntry> mounts = parseMountInfo(text);
    // Five lines go in and four mounts come out: the broken line is dropped without spooling the
    // others.
    ASSERT_EQ(mounts.size(), 4);
    EXPECT_EQ(mounts[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(mounts[0].fsType, QStringLiteral("ext4"));
    EXPECT_EQ(mounts[1].mountPoint, QStringLiteral("/mnt/my disk"));
    EXPECT_EQ(mounts[1].fsType, QStringLiteral("ext3"));
    EXPECT_EQ(mounts[1].source, QStringLiteral("/dev/sdb1"));
    EXPECT_FALSE(mounts[1].readOnly);
    // This mount says ro in its own options but rw in those after the source, so the mount's own
    // options decide.
    EXPECT_TRUE(mounts[2].readOnly);
    EXPECT_EQ(mounts[3].source, QStringLiteral("server:/export"));
}

TEST(Drives, FixedMountsAreLocalNonRemovableWritableDisks)
{
    struct Case
    {
        const char *type;
        bool removable, readOnly, fixed;
    };
    // A mount has to pass three tests: a local disk type, not removable, not read-only. The ext4
    // rows fail on one flag at a time, and the network and memory types fail with both flags
    // clear.
    const Case cases[] = {
        {"ext4", false, false, true},        {"btrfs", false, false, true},
        {"overlay", false, false, true},     {"vfat", true, false, false},
        {"ext4", true, false, false},        {"ext4", false, true, false},
        {"nfs4", false, false, false},       {"cifs", false, false, false},
        {"fuse.sshfs", false, false, false}, {"tmpfs", false, false, false},
        {"proc", false, false, false},       {"devtmpfs", false, false, false},
    };
    for (const Case &c : cases) {
        MountEntry mount;
        mount.mountPoint = QStringLiteral("/x");
        mount.fsType = QString::fromLatin1(c.type);
        mount.removable = c.removable;
        mount.readOnly = c.readOnly;
        EXPECT_EQ(isFixedMount(mount), c.fixed) << c.type << c.removable << c.readOnly;
    }
}

namespace {

// A made-up machine with one mount for each rule: two plain data disks, a removable stick, a
// network share, a memory file system and a read-only disk. The root is a fixed disk whose top
// folder cannot be written, so it is left out of the drive list yet still holds folders such as
// /tmp/out.
FakeDrives machine()
{
    FakeDrives drives;
    drives.home = QStringLiteral("/home/ann");
    drives.addMount(QStringLiteral("/"), QStringLiteral("ext4"));
    drives.addMount(QStringLiteral("/srv/data"), QStringLiteral("xfs"));
    drives.addMount(QStringLiteral("/mnt/archive"), QStringLiteral("ext4"));
    drives.addMount(QStringLiteral("/media/ann/STICK"), QStringLiteral("vfat"), true);
    drives.addMount(QStringLiteral("/net/share"), QStringLiteral("nfs4"));
    drives.addMount(QStringLiteral("/run/user/1000"), QStringLiteral("tmpfs"));
    drives.addMount(QStringLiteral("/opt/ro"), QStringLiteral("ext4"), false, true);
    drives.readOnlyFolders << QStringLiteral("/");
    return drives;
}

} // namespace

TEST(Drives, FixedDrivesListHomeFirstThenWritableDiskMountsInOrder)
{
    const FakeDrives drives = machine();
    // /srv/data was added before /mnt/archive but is listed after it, so the mounts come out in
    // path order behind the home folder.
    EXPECT_EQ(fixeddrives(drives), QStringList({"/home/ann", "/mnt/archive", "/srv/data"}));
}

TEST(Drives, MaxFreeDriveTakesStrictlyGreatestAndKeepsTheEarlierOnATie)
{
    struct Case
    {
        std::map<QString, uint64_t> free;
        const char *expected;
    };
    // Drives are compared in list order, home first, and a later one wins only with more space.
    // With 5, 7 and 7 the archive beats home, and /srv/data merely equals it and loses.
    const Case cases[] = {
        {{{"/home/ann", 10}, {"/mnt/archive", 30}, {"/srv/data", 20}}, "/mnt/archive"},
        {{{"/home/ann", 30}, {"/mnt/archive", 30}, {"/srv/data", 30}}, "/home/ann"},
        {{{"/home/ann", 5}, {"/mnt/archive", 7}, {"/srv/data", 7}}, "/mnt/archive"},
        // A drive whose free space cannot be read never wins, not even over nothing read yet.
        {{{"/mnt/archive", 0}, {"/srv/data", 1}}, "/srv/data"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        FakeDrives drives = machine();
        drives.free = c.free;
        EXPECT_EQ(maxfreedrv(drives), QString::fromLatin1(c.expected));
    }
    // The default folder is newfiles on the drive with the most free space. When no free space can
    // be read, the first drive takes its place, here the home folder.
    FakeDrives drives = machine();
    drives.free = {{"/srv/data", 99}};
    EXPECT_EQ(defaultOutputFolder(drives), QStringLiteral("/srv/data/newfiles"));
    drives.free.clear();
    EXPECT_EQ(defaultOutputFolder(drives), QStringLiteral("/home/ann/newfiles"));
}

TEST(Drives, OutputFolderMustLieOnAFixedDrive)
{
    const FakeDrives drives = machine();
    struct Case
    {
        const char *folder;
        bool fixed;
    };
    // The innermost mount holding the folder decides, compared by whole path components. An empty,
    // blank, relative or Windows-style path is never on a fixed drive.
    const Case cases[] = {
        {"/home/ann/videos/new", true},
        {"/srv/data/out", true},
        {"/tmp/out", true}, // on the root disk, which is fixed even if not writable at its top
        {"/media/ann/STICK/out", false},
        {"/media/ann/STICKER/out", true}, // not under the stick's mount point
        {"/net/share/x", false},
        {"/run/user/1000/x", false},
        {"/opt/ro/x", false},
        {"", false},
        {"   ", false},
        {"newfiles", false},
        {"./newfiles", false},
        {"c:\\newfiles", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOnFixedDrive(QString::fromUtf8(c.folder), drives), c.fixed) << c.folder;

    // The root is the first mount machine() adds. Without it no mount holds /tmp/out, and a folder
    // on no known mount is refused.
    FakeDrives noRoot = machine();
    noRoot.mountList.removeFirst();
    EXPECT_FALSE(isOnFixedDrive(QStringLiteral("/tmp/out"), noRoot));
}

TEST(Drives, SystemDrivesIncludeTheHomeFolder)
{
    // Without an argument the functions ask the real system, so only what holds on any machine is
    // checked: the cleaned home path comes first and the default folder ends in newfiles.
    const QStringList drives = fixeddrives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.first(), QDir::cleanPath(QDir::homePath()));
    EXPECT_TRUE(defaultOutputFolder().endsWith(QStringLiteral("/newfiles")));
}
