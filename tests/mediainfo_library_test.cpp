#include "av/mediainfo_library.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "av/mediainfo_report.h"
#include "media_fixtures.h"

using namespace marvane;

// Two workers at once must not share the library's one lock; a worker that comes after one has
// finished must take the copy it left rather than load another (a namespace is never unloaded,
// and only a few fit in a process).
TEST(MediaInfoLease, WorkersAtOnceGetCopiesOfTheirOwnAndLaterOnesReuseThem)
{
    const MediaInfoLease first;
    const MediaInfoLibrary *secondCopy = nullptr;
    {
        const MediaInfoLease second;
        secondCopy = &second.library();
        EXPECT_NE(&first.library(), secondCopy);
        EXPECT_NE(first.library().create, second.library().create)
            << "the second worker reports with the same copy as the first";
    }
    const MediaInfoLease third;
    EXPECT_EQ(&third.library(), secondCopy);
}

// A copy has a C library of its own, whose character locale starts as "C": unless it is set like
// the process's, the copy cannot open a file whose name is not ASCII.
TEST(MediaInfoLease, ACopyReportsLikeTheLinkedLibraryUnderANonAsciiName)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("Été ☀ 2009.mp4"));
    ASSERT_TRUE(QFile::copy(QDir(mediaFixtureDir()).filePath("clip_utc.mp4"), name));
    ensureUtf8CharacterLocale();

    const QString linked = getfileinfo(name, fileStatus(name), MediaInfoLibrary::linked());
    ASSERT_TRUE(linked.contains(QStringLiteral("Été ☀ 2009.mp4")));
    const MediaInfoLease holder; // holds the linked copy, so the next lease loads one
    const MediaInfoLease worker;
    ASSERT_NE(worker.library().create, MediaInfoLibrary::linked().create);
    EXPECT_EQ(getfileinfo(name, fileStatus(name), worker.library()), linked);
}

// More workers than copies must spread over the copies rather than pile onto the linked one.
TEST(MediaInfoLease, MoreWorkersThanCopiesShareThemEvenly)
{
    std::vector<std::unique_ptr<MediaInfoLease>> leases;
    std::map<const MediaInfoLibrary *, int> holders;
    for (int i = 0; i < 9; ++i) {
        leases.push_back(std::make_unique<MediaInfoLease>());
        ++holders[&leases.back()->library()];
    }
    ASSERT_GE(holders.size(), 2u);
    const auto [fewest, most] = std::minmax_element(
        holders.begin(), holders.end(), [](auto &a, auto &b) { return a.second < b.second; });
    EXPECT_LE(most->second - fewest->second, 1);
}
