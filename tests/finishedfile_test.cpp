/*
 * Checks that placeFinishedFile moves a finished part file to its final name in a crash-safe
 * order: flush the data, rename, flush the folder. Two tests pass in recorded steps, which touch
 * no disk and can fail on demand, to see the order and the returned errno. The last one runs the
 * real system steps in a temporary folder.
 */
#include "base/finishedfile.h"

#include <cerrno>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace marvane;

namespace {

// Records each step as "name args" and fails the step named in failAt with its errno.
struct RecordedSteps
{
    QByteArrayList calls;
    QByteArray failAt;
    int failWith = EIO;

    // The functions are given by position: file flush, rename, folder flush. They hold a pointer
    // to this object, so it must outlive them. Each call is recorded before its result is chosen,
    // so a failing step is counted too.
    PlacementSteps steps()
    {
        const auto result
            = [this](const QByteArray &name) { return name == failAt ? failWith : 0; };
        return {[this, result](const QByteArray &path) {
                    calls << "syncFile " + path;
                    return result("syncFile");
                },
                [this, result](const QByteArray &from, const QByteArray &to) {
                    calls << "rename " + from + " " + to;
                    return result("rename");
                },
                [this, result](const QByteArray &folder) {
                    calls << "syncFolder " + folder;
                    return result("syncFolder");
                }};
    }
};

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(FinishedFile, DataIsFlushedBeforeTheRenameAndTheFolderAfterIt)
{
    // Renaming first could leave the final name on incomplete data after a crash, and the rename
    // itself lasts only once the folder is flushed.
    RecordedSteps r;
    EXPECT_EQ(placeFinishedFile("/out/.clip.mp4.part", "/out/clip.mp4", r.steps()), 0);
    EXPECT_EQ(r.calls,
              (QByteArrayList{"syncFile /out/.clip.mp4.part",
                              "rename /out/.clip.mp4.part /out/clip.mp4", "syncFolder /out"}));
}

TEST(FinishedFile, AFailedStepStopsThePlacementAndIsReported)
{
    struct Case
    {
        const char *failAt;
        int failWith;
        int expected;
        int callsMade;
    };
    // callsMade includes the failing step: a failed rename gives 2, the file flush and the rename,
    // and the folder is never flushed.
    const Case cases[] = {
        // Data that did not reach the disk is never given the name.
        {"syncFile", EIO, EIO, 1},
        {"rename", EXDEV, EXDEV, 2},
        {"syncFolder", EIO, EIO, 3},
        // A file system that cannot flush folders has nothing more to promise.
        {"syncFolder", EINVAL, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failAt);
        RecordedSteps r;
        r.failAt = c.failAt;
        r.failWith = c.failWith;
        EXPECT_EQ(placeFinishedFile("/out/a.part", "/out/a.mkv", r.steps()), c.expected);
        EXPECT_EQ(r.calls.size(), c.callsMade) << r.calls.join(", ").toStdString();
    }
}

TEST(FinishedFile, TheSystemStepsReplaceAnOlderFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString part = dir.filePath(".clip.part");
    const QString target = dir.filePath("clip.mp4");
    // Each QFile closes at the end of its pass, so the bytes are written out before the placement
    // starts.
    for (const auto &[path, bytes] : {std::pair{part, QByteArray("new")}, {target, "old"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    EXPECT_EQ(placeFinishedFile(QFile::encodeName(part), QFile::encodeName(target)), 0);
    EXPECT_EQ(readAll(target), QByteArray("new"));
    // The next call relies on this: the part file is gone, so it serves as the missing source.
    EXPECT_FALSE(QFile::exists(part));
    // A file that is not there is not placed, and nothing is made under the name.
    EXPECT_EQ(placeFinishedFile(QFile::encodeName(part), QFile::encodeName(dir.filePath("b"))),
              ENOENT);
    EXPECT_FALSE(QFile::exists(dir.filePath("b")));
}
