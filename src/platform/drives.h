#pragma once
// The machine's "fixed drives": the user's home folder and the local, non-removable,
// non-network disk mounts the user can write to. They decide the default output folder (the
// one with the most space free for the caller) and whether a stored output folder is kept.
// Everything goes through DriveSystem so that tests can describe any machine. Callable from any
// thread; the system implementation reads /proc/self/mountinfo, sysfs and statvfs on each call.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace marvane {

struct MountEntry
{
    QString mountPoint; // absolute, unescaped
    QString fsType;     // "ext4", "nfs4", "fuse.sshfs" ...
    QString source;     // "/dev/sda1", "server:/export" ...
    bool readOnly = false;
    bool removable = false; // a removable medium (decided by the DriveSystem)
    friend bool operator==(const MountEntry &, const MountEntry &) = default;
};

class DriveSystem
{
public:
    virtual ~DriveSystem() = default;
    virtual QString homeFolder() const = 0;
    virtual QList<MountEntry> mounts() const = 0;
    virtual bool canWrite(const QString &folder) const = 0;
    // Bytes free for the caller; no value when the folder cannot be queried.
    virtual std::optional<uint64_t> bytesFree(const QString &folder) const = 0;
};

// The running machine. Stateless; the returned object lives for the whole process.
const DriveSystem &systemDrives();

// Parses the text of /proc/self/mountinfo (octal escapes such as "\040" decoded). Removable is
// left false; the system implementation fills it in.
QList<MountEntry> parseMountInfo(const QByteArray &text);

// A local disk file system that is neither removable, nor on the network, nor mounted read-only.
bool isFixedMount(const MountEntry &mount);

// The fixed drives: the home folder first, then the writable fixed mount points in alphabetical
// order, without duplicates.
QStringList fixeddrives(const DriveSystem &drives = systemDrives());

// The fixed drive with the strictly greatest free space, so that a tie keeps the earlier one; a
// drive whose free space cannot be read never wins. Empty when there is no candidate.
QString maxfreedrv(const DriveSystem &drives = systemDrives());

// maxfreedrv() + "/newfiles" (the home folder's "newfiles" when no drive qualifies).
QString defaultOutputFolder(const DriveSystem &drives = systemDrives());

// Whether an output folder lies on a fixed drive: an absolute path under the home folder, or on
// a mount (the longest mount point containing it) that isFixedMount accepts. An empty or
// relative path never does.
bool isOnFixedDrive(const QString &folder, const DriveSystem &drives = systemDrives());

} // namespace marvane
