#include "av/mediainfo_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "media_fixtures.h"

using namespace marvane;

// The library converts a file name with the C library's character locale, which starts as "C":
// unless it is UTF-8, a name that is not ASCII cannot be opened and the report comes back empty.
TEST(MediaInfoReport, ANameThatIsNotAsciiIsReported)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("Été ☀ 2009.mp4"));
    ASSERT_TRUE(QFile::copy(QDir(mediaFixtureDir()).filePath("clip_utc.mp4"), name));
    const QString report = getfileinfo(name);
    EXPECT_TRUE(report.contains(QStringLiteral("Été ☀ 2009.mp4")))
        << report.left(300).toStdString();
    EXPECT_TRUE(mediaInfoVersion().startsWith(QStringLiteral("MediaInfoLib ")))
        << mediaInfoVersion().toStdString();
}
