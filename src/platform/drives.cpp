/*
 * Works out which folders count as fixed drives and picks or checks an output folder from them.
 * The kernel's mount table is parsed into entries, each entry is marked removable or not, and the
 * file system type and flags then decide whether it is fixed. The choosing functions reach the
 * machine only through the DriveSystem they are given, so they work the same on a described
 * machine as on the real one.
 */
#include "platform/drives.h"

#include <algorithm>

#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace marvane {

namespace {

// File systems that live on a local block device (or, for overlay, on the container's own disk).
bool isLocalDiskType(const QString &fsType)
{
    static const QStringList kDiskTypes
        = {QStringLiteral("ext2"),     QStringLiteral("ext3"),     QStringLiteral("ext4"),
           QStringLiteral("xfs"),      QStringLiteral("btrfs"),    QStringLiteral("f2fs"),
           QStringLiteral("jfs"),      QStringLiteral("reiserfs"), QStringLiteral("zfs"),
           QStringLiteral("bcachefs"), QStringLiteral("nilfs2"),   QStringLiteral("overlay"),
           QStringLiteral("vfat"),     QStringLiteral("exfat"),    QStringLiteral("ntfs"),
           QStringLiteral("ntfs3"),    QStringLiteral("fuseblk"),  QStringLiteral("hfsplus"),
           QStringLiteral("udf")};
    return kDiskTypes.contains(fsType);
}

bool isNetworkType(const QString &fsType)
{
    static const QStringList kNetworkTypes
        = {QStringLiteral("nfs"),       QStringLiteral("nfs4"),       QStringLiteral("cifs"),
           QStringLiteral("smb3"),      QStringLiteral("smbfs"),      QStringLiteral("ceph"),
           QStringLiteral("glusterfs"), QStringLiteral("afs"),        QStringLiteral("9p"),
           QStringLiteral("lustre"),    QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.rclone"),
           QStringLiteral("davfs"),     QStringLiteral("fuse.davfs2")};
    // The prefix test covers type names that continue after "gvfs", such as "fuse.gvfsd-fuse".
    return kNetworkTypes.contains(fsType) || fsType.startsWith(QLatin1String("fuse.gvfs"));
}

QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits: "\040" becomes 32, a blank. Skipping 3
        // here plus the loop's own step passes all four characters. A backslash without a valid
        // number after it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // Decoding waits until all bytes are gathered, because one UTF-8 character may be spread over
    // several escapes.
    return QString::fromUtf8(out);
}

bool isUnder(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps the match on whole path components: "/media/usb" is under "/media",
    // "/media2" is not.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Removable media: the kernel's "removable" flag of the disk (or of the disk a partition belongs
// to), or a mount under the places desktop automounters use for plugged-in media.
bool looksRemovable(const MountEntry &mount)
{
    if (isUnder(mount.mountPoint, QStringLiteral("/media"))
        || isUnder(mount.mountPoint, QStringLiteral("/run/media")))
        return true;
    if (!mount.source.startsWith(QLatin1String("/dev/")))
        return false;
    // Resolving links turns a name such as one under /dev/mapper into the kernel's device name,
    // which sysfs uses. A source that does not exist resolves to an empty path and counts as not
    // removable.
    const QString device = QFileInfo(QFileInfo(mount.source).canonicalFilePath()).fileName();
    if (device.isEmpty())
        return false;
    const QString sysPath
        = QFileInfo(QStringLiteral("/sys/class/block/") + device).canonicalFilePath();
    if (sysPath.isEmpty())
        return false;
    // A partition's sysfs folder lies inside that of its disk, as in ".../sda/sda1", and has no
    // flag of its own, so the parent is tried second. The first file that opens decides.
    for (const QString &candidate :
         {sysPath + QStringLiteral("/removable"),
          QFileInfo(sysPath).absolutePath() + QStringLiteral("/removable")}) {
        QFile flag(candidate);
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

class SystemDrives final : public DriveSystem
{
public:
    QString homeFolder() const override { return QDir::homePath(); }

    QList<MountEntry> mounts() const override
    {
        QFile file(QStringLiteral("/proc/self/mountinfo"));
        // Without a readable table there are no mounts, which leaves the home folder as the only
        // possible fixed drive.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<MountEntry> list = parseMountInfo(file.readAll());
        for (MountEntry &mount : list)
            mount.removable = looksRemovable(mount);
        return list;
    }

    bool canWrite(const QString &folder) const override
    {
        return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    }

    std::optional<uint64_t> bytesFree(const QString &folder) const override
    {
        struct statvfs info
        {
        };
        if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
            return std::nullopt;
        // f_bavail leaves out the blocks reserved for root, so this is what an ordinary user can
        // fill. Both factors are widened first so that the product cannot overflow where they are
        // 32 bits wide.
        return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    }
};

} // namespace

const DriveSystem &systemDrives()
{
    static const SystemDrives drives;
    return drives;
}

QList<MountEntry> parseMountInfo(const QByteArray &text)
{
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
    QList<MountEntry> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The number of optional fields before the lone "-" varies, so the type and source are
        // found relative to it. In the line above it has index 7, the type 8 and the source 9. An
        // index below 6 would mean that one of the six leading fields is missing.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
            continue;
        MountEntry mount;
        mount.mountPoint = unescapeMountField(fields[4]);
        mount.readOnly = fields[5].split(',').contains("ro");
        mount.fsType = unescapeMountField(fields[dash + 1]);
        mount.source = unescapeMountField(fields[dash + 2]);
        if (mount.mountPoint.startsWith(QLatin1Char('/')))
            out << mount;
    }
    return out;
}

bool isFixedMount(const MountEntry &mount)
{
    return isLocalDiskType(mount.fsType) && !isNetworkType(mount.fsType) && !mount.removable
           && !mount.readOnly;
}

QStringList fixeddrives(const DriveSystem &drives)
{
    QStringList out;
    const QString home = QDir::cleanPath(drives.homeFolder());
    // The home folder is taken without testing its mount or write access, so it is listed even
    // when it lies on a network mount.
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        out << home;
    QStringList mounted;
    for (const MountEntry &mount : drives.mounts()) {
        const QString point = QDir::cleanPath(mount.mountPoint);
        // The table can name one mount point several times, and the home folder may itself be a
        // mount point; the two contains tests keep each path single.
        if (isFixedMount(mount) && drives.canWrite(point) && !out.contains(point)
            && !mounted.contains(point))
            mounted << point;
    }
    // Only the mounts are sorted; the home folder stays in front and so wins a tie in maxfreedrv.
    std::sort(mounted.begin(), mounted.end());
    return out + mounted;
}

QString maxfreedrv(const DriveSystem &drives)
{
    QString best;
    std::optional<uint64_t> bestFree;
    for (const QString &drive : fixeddrives(drives)) {
        const std::optional<uint64_t> free = drives.bytesFree(drive);
        // bestFree stays empty until a drive answers, so a first drive with 0 bytes free is still
        // taken rather than none.
        if (free && (!bestFree || *free > *bestFree)) {
            best = drive;
            bestFree = free;
        }
    }
    return best;
}

QString defaultOutputFolder(const DriveSystem &drives)
{
    QString root = maxfreedrv(drives);
    if (root.isEmpty())
        root = drives.homeFolder();
    // For the root "/" the joined text is "//newfiles", which cleanPath reduces to "/newfiles".
    return QDir::cleanPath(root + QStringLiteral("/newfiles"));
}

bool isOnFixedDrive(const QString &folder, const DriveSystem &drives)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || !trimmed.startsWith(QLatin1Char('/')))
        return false;
    // Cleaning resolves ".." in the text before the prefix tests, so "/home/ann/../bob" is judged
    // as "/home/bob". Symbolic links are not followed.
    const QString path = QDir::cleanPath(trimmed);
    const QString home = QDir::cleanPath(drives.homeFolder());
    // A home of "/" is left out here, since every absolute path would lie under it and pass
    // without a look at its mount.
    if (!home.isEmpty() && home != QLatin1String("/") && isUnder(path, home))
        return true;
    const MountEntry *containing = nullptr;
    // The list is kept in a variable because containing points into it until the return.
    const QList<MountEntry> mounts = drives.mounts();
    for (const MountEntry &mount : mounts) {
        const QString point = QDir::cleanPath(mount.mountPoint);
        // Later entries mount over earlier ones at the same point.
        if (isUnder(path, point)
            && (!containing || point.size() >= QDir::cleanPath(containing->mountPoint).size()))
            containing = &mount;
    }
    return containing && isFixedMount(*containing);
}

} // namespace marvane
