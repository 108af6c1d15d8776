#pragma once
// A machine described by the test: a home folder, a mount list, free space per drive and
// folders the user cannot write to.

#include <map>
#include <optional>

#include <QSet>

#include "platform/drives.h"

class FakeDrives final : public marvane::DriveSystem
{
public:
    QString home;
    QList<marvane::MountEntry> mountList;
    std::map<QString, uint64_t> free; // drive -> bytes; a drive not listed cannot be queried
    QSet<QString> readOnlyFolders;

    QString homeFolder() const override { return home; }
    QList<marvane::MountEntry> mounts() const override { return mountList; }
    bool canWrite(const QString &folder) const override
    {
        return !readOnlyFolders.contains(folder);
    }
    std::optional<uint64_t> bytesFree(const QString &folder) const override
    {
        const auto it = free.find(folder);
        return it == free.end() ? std::nullopt : std::optional<uint64_t>(it->second);
    }

    void addMount(const QString &point, const QString &type, bool removable = false,
                  bool readOnly = false)
    {
        marvane::MountEntry mount;
        mount.mountPoint = point;
        mount.fsType = type;
        mount.source = QStringLiteral("/dev/fake");
        mount.removable = removable;
        mount.readOnly = readOnly;
        mountList << mount;
    }
};
