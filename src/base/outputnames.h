#pragma once
// Names of the files a batch writes: within the file system's limit on a name, and apart from the
// batch's own sources and from each other, so that no task writes over footage or over another
// task's result.
//
// Called on the thread that prepares the batch (the transcoder's workers call only
// createFileBeside). Failures: createFileBeside gives an empty path and the system's reason.

#include <cstdint>
#include <utility>
#include <vector>

#include <QSet>
#include <QString>

namespace marvane {

// The longest name of one folder entry that the file systems we write to accept, in bytes.
inline constexpr int kMaxNameBytes = 255;

// The bytes of name as the file system is given it.
int nameBytes(const QString &name);

// stem shortened at a character boundary so that it and reservedBytes more fit in kMaxNameBytes;
// unchanged when it fits.
QString stemWithinNameLimit(const QString &stem, int reservedBytes);

// path with "(n)" before its extension, the name part shortened so that the whole fits the limit.
QString numberedPath(const QString &path, int n);

// Takes path, or else the first of its numbered forms (n = 1..999) that is free, by creating an
// empty file there with an exclusive create: of two writers that want one name, even on two
// machines sharing the folder, one gets it and the other the next number, and nothing that
// exists is ever written over. The caller replaces the empty file with the finished one (or
// removes it). Empty and the system's reason when no name is left.
QString claimFreeName(const QString &path, QString *error = nullptr);

// Creates an empty file in target's folder under a name no other writer has (a readable part of
// target's name, a random tag, then suffix), within the name limit, with the mode a new file gets.
QString createFileBeside(const QString &target, const QString &suffix, QString *error = nullptr);

// The sources of one batch and the outputs already given to its tasks. A source is known by its
// device and inode, so that another spelling of its path or a link to it is still that source.
class BatchPaths
{
public:
    void addSource(const QString &path);
    void claim(const QString &path);
    // A source of the batch, or a path already given to one of its tasks.
    bool reserved(const QString &path) const;

private:
    std::vector<std::pair<uint64_t, uint64_t>> m_sources;
    QSet<QString> m_claimed;
};

} // namespace marvane
