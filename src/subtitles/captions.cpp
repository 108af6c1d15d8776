#include "subtitles/captions.h"

#include <cmath>

#include "av/decoder.h"
#include "av/duration_check.h"
#include "av/mediainfo_report.h"
#include "media/dji_srt_reader.h"
#include "media/dvreader.h"
#include "media/report_readers.h"
#include "stamp/timeformat.h"

namespace marvane {

namespace {

// One caption for each second a picture starts in (at least one); none when the video could not
// be loaded, nor for a length no clip has (the lines are built before anything is written).
int64_t captionCount(std::optional<int64_t> durationUs)
{
    if (!durationUs || *durationUs < 0 || *durationUs > kMaxPlausibleDurationUs)
        return 0;
    return std::max<int64_t>(1, (*durationUs + kUsPerSecond - 1) / kUsPerSecond);
}

} // namespace

bool isCaptionableTime(const std::optional<LocalTime> &value)
{
    return value && tryEncodeDateTime(decodeDateTime(*value));
}

QString captionText(const QString &format, LocalTime time, const CaptionContext &context)
{
    QString text = formatDateTime(format, time, context.regional);
    text.replace(QLatin1String("\\R"), QLatin1String("\\N"), Qt::CaseInsensitive);
    if (context.simplifiedChinese)
        text.replace(QLatin1String("  "), QStringLiteral("　"));
    return text;
}

std::vector<LocalTime> captionTimes(const FileEntry &entry, int64_t count, bool dvFrameDates)
{
    std::vector<LocalTime> times;
    if (count <= 0 || count > kMaxPlausibleDurationUs / 1000000 + 1 || !entry.StartTime)
        return times;
    const LocalTime start = *entry.StartTime;
    times.reserve(size_t(count));
    if (!entry.ClockSidecar.isEmpty()) {
        if (const std::optional<DjiFrameClock> clock = readDjiSrtClock(entry.ClockSidecar)) {
            for (int64_t i = 0; i < count; ++i)
                times.push_back(frameClockTime(*clock, start, i * 1000));
            return times;
        }
    }
    DvReader reader;
    const bool frames
        = dvFrameDates && entry.isDv() && entry.FrameRate > 0 && reader.open(entry.SourcePath);
    for (int64_t i = 0; i < count; ++i) {
        std::optional<LocalTime> dated;
        if (frames) {
            reader.setFramePosition(std::llround(double(i) * entry.FrameRate) + 1);
            if (const auto v = reader.frameDateTime())
                dated = foldYear(*v);
        }
        times.push_back(dated ? *dated : start + std::chrono::seconds{i});
    }
    return times;
}

SubtitleSource subtitleSourceOf(const FileEntry &entry, const QString &besidePath,
                                const CaptionContext &context, const DurationProbe &probe)
{
    SubtitleSource source;
    source.sourcePath = besidePath;
    source.resolutionText = entry.ResolutionText;
    if (!entry.StartTime)
        return source; // no length, so no captions: nothing to count them from
    source.startTime = *entry.StartTime;
    source.durationUs = probe ? probe(entry.SourcePath) : std::nullopt;
    const bool ownClocks = (entry.isDv() && context.dvFrameDates) || !entry.ClockSidecar.isEmpty();
    if (ownClocks && captionCount(source.durationUs) > 0)
        source.captionTimes
            = captionTimes(entry, captionCount(source.durationUs), context.dvFrameDates);
    return source;
}

std::vector<TextCue> captionsOf(const SubtitleSource &source, const QString &timeFormat,
                                const CaptionContext &context)
{
    const int64_t count = captionCount(source.durationUs);
    std::vector<TextCue> captions;
    captions.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const LocalTime time = size_t(i) < source.captionTimes.size()
                                   ? source.captionTimes[size_t(i)]
                                   : source.startTime + std::chrono::seconds{i};
        captions.push_back({i * 1000, (i + 1) * 1000, captionText(timeFormat, time, context)});
    }
    // A whole millisecond at least, so that a length of a few microseconds past a second still
    // shows its last caption.
    if (count > 0 && *source.durationUs > 0)
        captions.back().endMs
            = std::max(captions.back().startMs + 1,
                       std::min(captions.back().endMs, *source.durationUs / 1000));
    return captions;
}

std::optional<int64_t> decoderDuration(const QString &path)
{
    Decoder decoder;
    if (!decoder.open(path))
        return std::nullopt;
    // The same choice as when the file was added: a claim the file cannot hold is replaced by
    // the metadata report's, and with neither believable there is no length to caption.
    const int64_t claimed = decoder.fileSummary().Duration;
    // Taken, like the claim, while the file is still open.
    const DurationBounds bounds = decoder.durationBounds();
    decoder.close();
    // A claim of zero is accepted as it is and does not trigger the metadata report, which is read
    // only when a claim proves implausible.
    if (claimed == 0 || isPlausibleDuration(claimed, bounds))
        return claimed;
    const std::optional<int64_t> chosen = chooseDuration(
        {claimed, reportDurationUs(reportDurationMs(MetadataReport(getfileinfo(path))))}, bounds);
    if (!chosen)
        return std::nullopt;
    return *chosen;
}

} // namespace marvane
