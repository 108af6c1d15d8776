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
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    blocker.open(QIODevice::WriteOnly);
    return dir.filePath(QStringLiteral("blocker/sub"));
}

} // namespace

TEST(DataFolder, WriteTestCreatesTheFolderAndLeavesNoProbe)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/c"));
    EXPECT_TRUE(haswriteaccess(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_FALSE(haswriteaccess(uncreatable(dir)));
    EXPECT_FALSE(haswriteaccess(QString()));
}

TEST(DataFolder, ChoosesOverrideThenProgramFolderThenConfigHome)
{
    QTemporaryDir dir;
    const QString bad = uncreatable(dir);
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString override = dir.filePath(QStringLiteral("portable"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(program);
    struct Case
    {
        QString override, program, expected;
    };
    const Case cases[] = {
        {override, program, override + "/"},
        {bad, program, program + "/"}, // unusable override falls back
        {QString(), program, program + "/"},
        {QString(), bad, config + "/supermarvane3/"},
        {bad, bad, config + "/supermarvane3/"},
    };
    for (const Case &c : cases) {
        const DataFolderEnvironment env{c.program, c.override, config};
        EXPECT_EQ(getdatafolder(QStringLiteral("supermarvane3"), env), c.expected);
    }
    EXPECT_TRUE(QFileInfo(config + "/supermarvane3").isDir());
    EXPECT_TRUE(virtualstorefolder().isEmpty());
}

TEST(DataFolder, SystemEnvironmentHonoursMarvaneDataDir)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("MARVANE_DATA_DIR");
    qputenv("MARVANE_DATA_DIR", dir.path().toUtf8());
    EXPECT_EQ(getdatafolder(QStringLiteral("supermarvane3")), dir.path() + "/");
    if (old.isNull())
        qunsetenv("MARVANE_DATA_DIR");
    else
        qputenv("MARVANE_DATA_DIR", old);
}
