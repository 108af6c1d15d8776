// Cost of each probing stage per fixture kind: the decoder's open (full analysis, and the
// header-first description adding uses), the metadata report, the AVCHD record, and the whole add
// procedure. Run after tools/make_media_fixtures has filled
// build/test-fixtures/media (the tests do that), or pass MARVANE_FIXTURES=DIR.

#include <cstdlib>

#include <benchmark/benchmark.h>

#include <QString>

#include "av/decoder.h"
#include "av/mediainfo_report.h"
#include "batch/addfiles.h"
#include "media/mdpm_reader.h"

namespace {

QString fixture(const char *name)
{
    const char *dir = std::getenv("MARVANE_FIXTURES");
    return QString::fromUtf8(dir ? dir : MARVANE_TOOLS_DIR "/test-fixtures/media")
           + QLatin1Char('/') + QLatin1String(name);
}

const char *const kFiles[]
    = {"clip_utc.mp4", "interlaced.ts", "MOV001.MOD", "00001.MTS", "tape.dv", "tape.avi"};

void DecoderLoad(benchmark::State &state)
{
    const QString path = fixture(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state) {
        marvane::Decoder d;
        benchmark::DoNotOptimize(d.open(path));
    }
}

// What adding a file asks of the decoder: the header alone where it suffices.
void DecoderDescribe(benchmark::State &state)
{
    const QString path = fixture(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state) {
        marvane::Decoder d;
        benchmark::DoNotOptimize(d.open(path, marvane::StreamAnalysis::Describe));
    }
}

void MediaInfoReport(benchmark::State &state)
{
    const QString path = fixture(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(marvane::getfileinfo(path));
}

void MdpmRead(benchmark::State &state)
{
    const QString path = fixture("00001.MTS");
    for (auto _ : state)
        benchmark::DoNotOptimize(marvane::readMdpm(path));
}

void AddBatch(benchmark::State &state)
{
    QStringList names;
    for (const char *f : kFiles)
        names << fixture(f);
    for (auto _ : state) {
        marvane::JobList list;
        benchmark::DoNotOptimize(marvane::addFiles(list, names, {}));
    }
}

} // namespace

BENCHMARK(DecoderLoad)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(DecoderDescribe)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(MediaInfoReport)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(MdpmRead)->Unit(benchmark::kMillisecond);
BENCHMARK(AddBatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
