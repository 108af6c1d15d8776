#include "batch/parallelprobe.h"

#include <future>
#include <map>
#include <stdexcept>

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
    const auto ms = [](const std::optional<LocalTime> &t) {
        return t ? QString::number(t->time_since_epoch().count()) : QStringLiteral("none");
    };
    if (const auto &e = p.entry) {
        facts << e->SourcePath << e->FileName << e->ResolutionText << codecClassToken(e->Codec)
              << QString::number(e->FrameRate, 'g', 17) << e->FrameRateText
              << QString::number(e->DurationUs) << e->DurationText << QString::number(e->Rotation)
              << QString::number(e->Interlaced) << e->DisplayAspect << QString::number(e->Is16x9)
              << QString::number(e->Is4x3) << ms(e->BaseTime) << timeKindToken(e->BaseTimeKind)
              << QString::number(e->AmbiguousEndpoint)
              << QString::number(e->Source ? int(*e->Source) : -1) << ms(e->StartTime)
              << ms(e->EndTime) << QString::number(e->Conflict.has_value());
        for (const TimeSourceValue &s : e->TimeSources)
            facts << s.key << ms(s.value) << QString::number(s.chosen);
    }
    return facts.join(QLatin1Char('|'));
}

StreamProberSource linked()
{
    return [] { return readyStreamProber(probeStreams); };
}

// Files of every kind, large and small mixed so that workers overtake each other, and names that
// fail: a broken file, a folder, a missing file.
QStringList mixedNames(const QTemporaryDir &dir)
{
    const QString broken = dir.filePath("broken.mp4");
    QFile bad(broken);
    if (bad.open(QIODevice::WriteOnly))
        bad.write(QByteArray(4096, '\x17'));
    return {mediaFixture("tape.dv"),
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
}

std::vector<int> allOf(const QStringList &names)
{
    std::vector<int> every;
    for (int i = 0; i < int(names.size()); ++i)
        every.push_back(i);
    return every;
}

// Each name's facts as probed alone on this thread.
std::map<QString, QString> probedAlone(const QStringList &names, const ProbeSettings &settings)
{
    std::map<QString, QString> alone;
    for (const QString &name : names)
        alone[name] = factsOf(probeFile(name, settings));
    return alone;
}

void expectEachAsProbedAlone(ParallelProbe &probes, const QStringList &names,
                             const std::map<QString, QString> &alone)
{
    for (int i = 0; i < int(names.size()); ++i) {
        const FileProbe *p = probes.result(i, std::chrono::minutes(2));
        ASSERT_TRUE(p) << names[i].toStdString();
        EXPECT_EQ(factsOf(*p), alone.at(names[i])) << names[i].toStdString();
    }
}

} // namespace

// Workers finish in any order; each result must still be the one of its own name, and the same as
// that file probed alone on this thread.
TEST(ParallelProbe, EachResultIsItsOwnNamesAsProbedAlone)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList kinds = mixedNames(dir);
    ensureUtf8CharacterLocale();
    const ProbeSettings settings{TimeCorrection{}, -480};
    const std::map<QString, QString> alone = probedAlone(kinds, settings);

    QStringList names = kinds;
    for (auto it = kinds.crbegin(); it != kinds.crend(); ++it)
        names << *it;
    const std::vector<int> every = allOf(names);

    // Six is more workers than MediaInfo copies are loaded, so some share one.
    for (const int workers : {1, 2, 4, 6}) {
        SCOPED_TRACE(workers);
        ParallelProbe probes(names, every, settings, linked(), workers);
        expectEachAsProbedAlone(probes, names, alone);
    }
}

TEST(ParallelProbe, NamesNotWantedGetNoResult)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    ensureUtf8CharacterLocale();
    const QStringList names{mediaFixture("clip_utc.mp4"), mediaFixture("tape.avi"),
                            mediaFixture("clip_utc.mov")};
    ParallelProbe probes(names, {0, 2}, ProbeSettings{}, linked(), 2);
    ASSERT_TRUE(probes.result(2, std::chrono::minutes(2)));
    EXPECT_EQ(probes.result(2, std::chrono::minutes(2))->entry->SourcePath, names[2]);
    EXPECT_FALSE(probes.result(1, std::chrono::milliseconds(0)));
    EXPECT_FALSE(probes.result(3, std::chrono::milliseconds(0)));
}

// `marvane probe` loads the stream half while the workers make reports ahead: no name may come
// out before it is there, and every name must then come out as if it had been there all along,
// however many each worker reported ahead (one worker reports every name first).
TEST(ParallelProbe, AStreamHalfThatComesLateGivesEachNameItsOwnProbe)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = mixedNames(dir);
    ensureUtf8CharacterLocale();
    const ProbeSettings settings{TimeCorrection{}, 60};
    const std::map<QString, QString> alone = probedAlone(names, settings);

    for (const int workers : {1, 2}) {
        SCOPED_TRACE(workers);
        std::promise<ProbeStreams> loading;
        const StreamProber late = loading.get_future().share();
        ParallelProbe probes(
            names, allOf(names), settings, [late] { return late; }, workers);
        EXPECT_FALSE(probes.result(0, std::chrono::milliseconds(300)));
        loading.set_value(probeStreams);
        expectEachAsProbedAlone(probes, names, alone);
    }
}

// A stream half that cannot be had (its module is missing, or the thread to load it cannot
// start) ends the batch at the first name, on the caller's thread, with its own reason.
TEST(ParallelProbe, AStreamHalfThatCannotBeHadComesOutAtTheFirstName)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    ensureUtf8CharacterLocale();
    const QStringList names{mediaFixture("clip_utc.mp4"), mediaFixture("tape.avi")};
    const StreamProberSource missing = [] {
        std::promise<ProbeStreams> failed;
        failed.set_exception(std::make_exception_ptr(std::runtime_error("no module")));
        return failed.get_future().share();
    };
    const StreamProberSource throwing
        = []() -> StreamProber { throw std::runtime_error("no thread"); };
    for (const auto &[source, reason] :
         {std::pair{missing, "no module"}, std::pair{throwing, "no thread"}}) {
        SCOPED_TRACE(reason);
        ParallelProbe probes(names, {0, 1}, ProbeSettings{}, source, 2);
        try {
            probes.result(0, std::chrono::minutes(2));
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), reason);
        }
    }
}
