#include "media/dji_srt_reader.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "base/regularfile.h"

namespace marvane {

namespace {

// Enough for the first cue of every form seen, with room for long telemetry lines.
constexpr qint64 kHeadBytes = 16 * 1024;

std::optional<int64_t> cueStartMs(const QString &line)
{
    thread_local const QRegularExpression timing(
        QStringLiteral("^(\\d{1,3}):(\\d{2}):(\\d{2})[,.](\\d{3}) *-->"));
    const QRegularExpressionMatch m = timing.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60
            + m.captured(3).toLongLong())
               * 1000
           + m.captured(4).toLongLong();
}

std::optional<LocalTime> clockOf(const QString &line)
{
    // Some models add microseconds after the milliseconds ("09:15:40,120,518"); they are dropped.
    thread_local const QRegularExpression clock(
        QStringLiteral("^(?:<[^>]*>)?\\s*(\\d{4})-(\\d{2})-(\\d{2}) "
                       "(\\d{2}):(\\d{2}):(\\d{2})(?:[.,](\\d{1,3}))?"));
    const QRegularExpressionMatch m = clock.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const auto n = [&m](int g) { return m.captured(g).toInt(); };
    const QString ms = m.captured(7);
    const int millisecond = ms.isEmpty() ? 0 : QString(ms + QStringLiteral("00")).left(3).toInt();
    return tryEncodeDateTime({n(1), n(2), n(3), n(4), n(5), n(6), millisecond});
}

bool namesFrameCount(const QString &line)
{
    thread_local const QRegularExpression count(QStringLiteral("\\bFrameCnt *: *\\d+"));
    return count.match(line).hasMatch();
}

} // namespace

LocalTime DjiFrameClock::clockAt(int64_t mediaMs) const
{
    const auto after
        = std::upper_bound(frames.begin(), frames.end(), mediaMs,
                           [](int64_t ms, const DjiFrameTime &f) { return ms < f.mediaMs; });
    return after == frames.begin() ? frames.front().clock : std::prev(after)->clock;
}

LocalTime frameClockTime(const DjiFrameClock &clock, LocalTime startTime, int64_t mediaMs)
{
    const auto shift = startTime - clock.frames.front().clock;
    const LocalTime shown = clock.clockAt(mediaMs) + shift;
    // A stamp shows the second a frame lies in, as a clock does, not the nearest one; a shift
    // that moves the clock out of the calendar leaves the start.
    if (!tryEncodeDateTime(decodeDateTime(shown)))
        return startTime;
    return std::chrono::floor<std::chrono::seconds>(shown);
}

std::optional<DjiFrameClock> parseDjiSrt(const QByteArray &data, bool firstOnly)
{
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    DjiFrameClock clock;
    // A cue: its timing line, then (in DJI's form) the frame count and on the next line the clock.
    constexpr int64_t kNoCue = -1;
    int64_t start = kNoCue;
    bool counted = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            start = kNoCue;
            counted = false;
            continue;
        }
        if (const std::optional<int64_t> ms = cueStartMs(line)) {
            start = *ms;
            counted = false;
            continue;
        }
        if (start == kNoCue)
            continue;
        if (!counted) {
            counted = namesFrameCount(line);
            // The first cue decides what the file is: one whose text is not DJI's form is not.
            if (!counted && clock.frames.empty())
                return std::nullopt;
            continue;
        }
        const std::optional<LocalTime> when = clockOf(line);
        if (!when)
            return clock.frames.empty() ? std::nullopt : std::optional(clock);
        // Cues out of order are no per-frame clock the stamp could follow.
        if (!clock.frames.empty() && start < clock.frames.back().mediaMs)
            return std::nullopt;
        clock.frames.push_back({start, *when});
        if (firstOnly)
            return clock;
        start = kNoCue;
        counted = false;
    }
    if (clock.frames.empty())
        return std::nullopt;
    return clock;
}

std::optional<DjiSrtSideFile> findDjiSrt(const QString &videoPath, SideFileFinder &sideFiles)
{
    const std::optional<QString> path
        = sideFiles.find(replaceExtension(videoPath, QStringLiteral(".SRT")), kMaxDjiSrtBytes);
    if (!path)
        return std::nullopt;
    const std::optional<LocalTime> start = readDjiSrtStart(*path);
    if (!start)
        return std::nullopt;
    return DjiSrtSideFile{*path, *start};
}

std::optional<LocalTime> readDjiSrtStart(const QString &srtPath)
{
    if (!isRegularFile(srtPath))
        return std::nullopt;
    QFile file(srtPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<DjiFrameClock> clock = parseDjiSrt(file.read(kHeadBytes), true);
    if (!clock)
        return std::nullopt;
    return clock->frames.front().clock;
}

std::optional<DjiFrameClock> readDjiSrtClock(const QString &srtPath)
{
    const std::optional<QByteArray> data = readSmallRegularFile(srtPath, kMaxDjiSrtBytes);
    if (!data)
        return std::nullopt;
    return parseDjiSrt(*data);
}

} // namespace marvane
