/*
 * Checks which folders count as writable and which one is chosen to hold the program's data. Each
 * test builds its folders inside its own QTemporaryDir, and uncreatable() supplies a path that
 * must fail. The selection test passes its candidates in a DataFolderEnvironment, so the result
 * does not depend on the machine; the last test goes through the process environment instead.
 */
#include "platform/datafolder.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace marvane;

namespace {

// A path no one can create a folder at, not even root: its parent is a regular file.
QString uncreatable(const QTemporaryDir &dir)
{
    // Opening for writing creates the file, and the destructor closes it on return. The file has
    // to stay on disk for the path to remain uncreatable, so `dir` must outlive every use of the
    // result.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    blocker.open(QIODevice::WriteOnly);
    return dir.filePath(QStringLiteral("blocker/sub"));
}

} // namespace

TEST(DataFolder, WriteTestCreatesTheFolderAndLeavesNoProbe)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/c"));
    // Neither "a" nor "a/b" exists yet, so this passes only if missing parents are created too.
    EXPECT_TRUE(haswriteaccess(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_FALSE(haswriteaccess(uncreatable(dir)));
    EXPECT_FALSE(haswriteaccess(QString()));
}

TEST(DataFolder, WriteTestLeavesAUserFileOfTheProbesNameAlone)
{
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("write_access_test.txt"));
    {
        // The inner scope closes the file, so its text is on disk before the write test runs.
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("my notes\n");
    }
    EXPECT_TRUE(haswriteaccess(dir.path()));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("my notes\n"));
    // Comparing the whole listing also catches a probe left under some other name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("write_access_test.txt")});
}

TEST(DataFolder, ChoosesOverrideThenPortableProgramFolderThenConfigHome)
{
    QTemporaryDir dir;
    const QString bad = uncreatable(dir);
    // A portable copy has the marker beside the program; an installed program has none, and its
    // folder is writable all the same when it runs as root.
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString installed = dir.filePath(QStringLiteral("usr/bin"));
    const QString override = dir.filePath(QStringLiteral("data"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(program);
    QDir().mkpath(installed);
    // Both program folders exist and can be written; only this marker tells them apart.
    writeAll(program + "/portable", "");
    struct Case
    {
        QString override, program, expected;
    };
    // For example, {bad, installed} fails on the override, then finds no marker in usr/bin, and so
    // ends at config + "/supermarvane3/".
    const Case cases[] = {
        {override, program, override + "/"},
        {override, installed, override + "/"},
        {bad, program, program + "/"}, // unusable override falls back
        {QString(), program, program + "/"},
        {QString(), installed, config + "/supermarvane3/"},
        {bad, installed, config + "/supermarvane3/"},
        {QString(), bad, config + "/supermarvane3/"},
        {bad, bad, config + "/supermarvane3/"},
    };
    // The command help tells the same folder without making it or writing a probe file.
    for (const Case &c : cases) {
        const DataFolderEnvironment env{c.program, c.override, config};
        EXPECT_EQ(likelyDataFolder(QStringLiteral("supermarvane3"), env), c.expected)
            << c.override.toStdString() << " " << c.program.toStdString();
    }
    // These checks must come before the getdatafolder() loop, which creates the folders.
    EXPECT_FALSE(QFileInfo::exists(config));
    EXPECT_FALSE(QFileInfo::exists(override));
    for (const Case &c : cases) {
        const DataFolderEnvironment env{c.program, c.override, config};
        EXPECT_EQ(getdatafolder(QStringLiteral("supermarvane3"), env), c.expected);
    }
    EXPECT_TRUE(QFileInfo(config + "/supermarvane3").isDir());
    EXPECT_TRUE(QDir(installed).isEmpty());
    EXPECT_TRUE(virtualstorefolder().isEmpty());
}

TEST(DataFolder, SystemEnvironmentHonoursMarvaneDataDir)
{
    QTemporaryDir dir;
    // A null value means the variable was unset, which the restore below tells apart from set but
    // empty.
    const QByteArray old = qgetenv("MARVANE_DATA_DIR");
    qputenv("MARVANE_DATA_DIR", dir.path().toUtf8());
    // EXPECT, not ASSERT: a failure must still reach the restore, or later tests in this process
    // would inherit the changed variable.
    EXPECT_EQ(getdatafolder(QStringLiteral("supermarvane3")), dir.path() + "/");
    if (old.isNull())
        qunsetenv("MARVANE_DATA_DIR");
    else
        qputenv("MARVANE_DATA_DIR", old);
}
