#include "batch/parallelprobe.h"

#include <map>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "av/mediainfo_report.h"
#include "media_fixtures.h"

using namespace marvane;

namespace {

// Everything a probe tells the add procedure, as one text: two probes of the same file must give
// the same text whichever thread made them.
QString factsOf(const FileProbe &p)
{
    QStringList facts{QString::number(int(p.verdict)),
                      p.detail,
                      QString::number(int(p.origin)),
                      QString::number(p.invalidDate),
                      QString::number(p.batch.HasHDSource),
                      QString::number(p.batch.MoiMissing),
                      QString::number(p.batch.TimeZoneHintDue),
                      QString::number(p.batch.cameraZoneShiftMinutes.value_or(-99999)),
                      QString::number(p.bitRate),
                      QString::number(p.hdSource),
                      QString::number(p.wideSource)};
    if (const auto &e = p.entry) {
        facts << e->SourcePath << e->FileName << e->ResolutionText << e->CodecClass
              << QString::number(e->FrameRate, 'g', 17) << e->FrameRateText
              << QString::number(e->DurationUs) << e->DurationText << QString::number(e->Rotation)
              << QString::number(e->Interlaced) << e->DisplayAspect << QString::number(e->Is16x9)
              << QString::number(e->Is4x3) << QString::number(e->BaseTime, 'g', 17)
              << e->BaseTimeKind << QString::number(e->AmbiguousEndpoint)
              << QString::number(int(e->Source)) << QString::number(e->StartTime, 'g', 17)
              << QString::number(e->EndTime, 'g', 17) << QString::number(e->Conflict.has_value());
        for (const TimeSourceValue &s : e->TimeSources)
            facts << s.key << QString::number(s.value, 'g', 17) << QString::number(s.chosen);
    }
    return facts.join(QLatin1Char('|'));
}

} // namespace

// Workers finish in any order; each result must still be the one of its own name, and the same as
// that file probed alone on this thread.
TEST(ParallelProbe, EachResultIsItsOwnNamesAsProbedAlone)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath("broken.mp4");
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, '\x17'));
    bad.close();

    // Large and small files mixed, so that workers overtake each other.
    const QStringList kinds{mediaFixture("tape.dv"),
                            mediaFixture("00001.MTS"),
                            mediaFixture("clip_utc.mp4"),
                            mediaFixture("MOV001.MOD"),
                            mediaFixture("scenes.avi"),
                            mediaFixture("clip_utc.mov"),
                            mediaFixture("interlaced.ts"),
                            mediaFixture("MAH01234.MP4"),
                            mediaFixture("claims_years.avi"),
                            mediaFixture("uhd.mp4"),
                            mediaFixture("tape.avi"),
                            broken,
                            dir.path(),
                            dir.filePath("missing.mp4")};
    ensureUtf8CharacterLocale();
    const ProbeSettings settings{TimeCorrection{}, -480};
    std::map<QString, QString> alone;
    for (const QString &name : kinds)
        alone[name] = factsOf(probeFile(name, settings));

    QStringList names = kinds;
    for (auto it = kinds.crbegin(); it != kinds.crend(); ++it)
        names << *it;
    std::vector<int> every;
    for (int i = 0; i < int(names.size()); ++i)
        every.push_back(i);

    // Six is more workers than MediaInfo copies are loaded, so some share one.
    for (const int workers : {1, 2, 4, 6}) {
        SCOPED_TRACE(workers);
        ParallelProbe probes(names, every, settings, workers);
        for (int i = 0; i < int(names.size()); ++i) {
            const FileProbe *p = probes.result(i, std::chrono::minutes(2));
            ASSERT_TRUE(p) << names[i].toStdString();
            EXPECT_EQ(factsOf(*p), alone[names[i]]) << names[i].toStdString();
        }
    }
}

TEST(ParallelProbe, NamesNotWantedGetNoResult)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    ensureUtf8CharacterLocale();
    const QStringList names{mediaFixture("clip_utc.mp4"), mediaFixture("tape.avi"),
                            mediaFixture("clip_utc.mov")};
    ParallelProbe probes(names, {0, 2}, ProbeSettings{}, 2);
    ASSERT_TRUE(probes.result(2, std::chrono::minutes(2)));
    EXPECT_EQ(probes.result(2, std::chrono::minutes(2))->entry->SourcePath, names[2]);
    EXPECT_FALSE(probes.result(1, std::chrono::milliseconds(0)));
    EXPECT_FALSE(probes.result(3, std::chrono::milliseconds(0)));
}
