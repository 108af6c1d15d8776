/*
 * Finds when a file was recorded and fills the entry's start, end and list of time sources.
 * acquire() first reads every source once into a SourceReadings; chooseTime() then walks them in a
 * fixed order and stops at the first usable one, while collectSources() lists them all. The two
 * are tied together by the source key, which marks the chosen entry in the list. The file's
 * modification time is the last resort, so a time is set in every case. The batch state gathers
 * hints over several files, and its minute values keep the first one found.
 */
#include "media/recordingtime.h"

#include <chrono>
#include <cstdint>

#include <sys/stat.h>

#include <QDateTime>
#include <QFileInfo>

#include "base/nativename.h"
#include "media/dji_srt_reader.h"
#include "media/filename_reader.h"
#include "media/mdpm_reader.h"
#include "media/modd_reader.h"
#include "media/moi_reader.h"
#include "media/quicktime_creationdate.h"
#include "media/report_time_reader.h"
#include "media/sidefile.h"
#include "media/xavc_reader.h"
#include "media/zonedtime.h"

namespace marvane {

namespace {

constexpr std::initializer_list<const char *> kAvchdExtensions = {".MTS", ".M2TS", ".M2T"};
constexpr std::initializer_list<const char *> kModExtensions = {".MOD", ".TOD"};

// Compares the part after the last dot in upper case, so the lists above must be upper case and
// begin with the dot. A name without an extension gives a lone dot and matches none of them.
bool hasExtension(const QString &path, std::initializer_list<const char *> extensions)
{
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    for (const char *ext : extensions)
        if (suffix == QLatin1String(ext))
            return true;
    return false;
}

// BaseTime keeps the source's value without correction, which lets recordingStartOffsetMinutes()
// tell later whether the start was moved. The caller must have settled AmbiguousEndpoint before.
void finishAsContentTime(FileEntry &entry, LocalTime value, const TimeCorrection &correction)
{
    const std::chrono::seconds s{entry.durationSeconds()};
    LocalTime start = value;
    // An ambiguous time counts as the end unless the user chose the start: 10:00:30 with a
    // duration of 30 seconds starts at 10:00:00.
    if (entry.AmbiguousEndpoint && !correction.startChosen)
        start -= s;
    // A DV file's content time is not shifted by the offset; finishAsFileTime() shifts DV files
    // too.
    if (!entry.isDv())
        start += std::chrono::seconds{correction.offsetSeconds()};
    entry.BaseTime = value;
    entry.StartTime = start;
    entry.Source = TimeSource::Content;
    entry.EndTime = start + s;
}

// Takes the modification time as the end of the recording unless the start was chosen. Modified at
// 12:00:00, with an offset of 3600 and a duration of 60 seconds, the recording runs from 12:59:00
// to 13:00:00.
void finishAsFileTime(FileEntry &entry, LocalTime modified, const TimeCorrection &correction)
{
    const std::chrono::seconds s{entry.durationSeconds()};
    entry.BaseTime = modified;
    entry.AmbiguousEndpoint = true;
    const LocalTime m = modified + std::chrono::seconds{correction.offsetSeconds()};
    entry.Source = TimeSource::FileTime;
    if (!correction.startChosen) {
        entry.BaseTimeKind = TimeKind::End;
        entry.EndTime = m;
        entry.StartTime = m - s;
    } else {
        // Stored as the start it was taken for, so that a later recompute keeps the interval.
        entry.BaseTimeKind = TimeKind::Start;
        entry.StartTime = m;
        entry.EndTime = m + s;
    }
}

} // namespace

std::optional<UtcTime> lastWriteTimeUtc(const QString &path)
{
    // On the name's own bytes: Qt could not find a name that is not UTF-8.
    return fileStatus(path).modifiedUtc;
}

namespace {

// Everything one file's time sources say, each read once: the chain that picks the time and the
// list of every source both work from these, so that they cannot disagree (a side file rewritten
// between two readings) and no file is opened or looked for twice.
struct SourceReadings
{
    std::optional<MdpmRecord> mdpm; // AVCHD files
    bool moiFound = false;          // MOD and TOD files: the ".moi" side file is there
    // The fields as stored, like those of mdpm and fileName: they may form no calendar date, which
    // both users of the readings check with tryEncodeDateTime().
    std::optional<DateParts> moi;
    std::optional<LocalTime> modd;
    std::optional<ZonedTime> quickTime;
    std::optional<XavcSideFile> xavc;
    std::optional<DjiSrtSideFile> dji;
    std::optional<DateParts> fileName;
    std::optional<UtcTime> modifiedUtc;
    ReportTimes report;
};

// An input handed over in the context must still stand at its start, as readMdpm() reads on to the
// first key frame from there.
SourceReadings readSources(const FileEntry &entry, const MetadataReport &report,
                           const AcquireContext &context)
{
    SourceReadings r;
    const QString &path = entry.SourcePath;
    // With the probing decoder's input the packets can be read only once.
    if (hasExtension(path, kAvchdExtensions))
        r.mdpm = context.openInput ? readMdpm(context.openInput) : readMdpm(path);
    SideFileFinder sideFiles;
    if (hasExtension(path, kModExtensions)) {
        if (const auto moi
            = sideFiles.find(replaceExtension(path, QStringLiteral(".moi")), kMaxMoiBytes)) {
            // Set apart from the reading itself, so that a side file that is there but unreadable
            // is not reported as missing.
            r.moiFound = true;
            r.moi = readMoi(*moi);
        }
    }
    r.modd = readModd(path, sideFiles);
    r.quickTime = readQuickTimeCreationDate(report);
    r.xavc = readXavcSideFile(path, sideFiles);
    r.dji = findDjiSrt(path, sideFiles);
    r.fileName = readFileNameDate(path);
    // A status in the context is taken even when it holds no time; the file is asked only where
    // there is no status. This must come before the report is read, which needs the result.
    r.modifiedUtc = context.status ? context.status->modifiedUtc : lastWriteTimeUtc(path);
    r.report = readReportTimes(path, report, entry.DurationUs, context.biasMinutes, r.modifiedUtc,
                               context.zone);
    return r;
}

// Null both when there is no side file and when it was refused. The pointer leads into the
// readings and lives no longer than they do.
const XavcClip *xavcClip(const SourceReadings &readings)
{
    return readings.xavc ? std::get_if<XavcClip>(&readings.xavc->reading) : nullptr;
}

// Each branch returns as soon as it has a valid time, so the order of the branches is the order of
// preference. Some batch flags depend on the extension alone and are raised even when that branch
// yields no time.
AcquireOutcome chooseTime(FileEntry &entry, const SourceReadings &readings,
                          const AcquireContext &context, AcquireBatchState &batch)
{
    AcquireOutcome outcome;
    const QString &path = entry.SourcePath;
    const TimeCorrection &correction = context.correction;
    entry.DurationText = durationText(entry.durationSeconds());

    // Ends the chain with a time from the content. The outcome keeps the invalid sources noted on
    // the way, so the caller also learns what was passed over.
    const auto content = [&](TimeOrigin origin, const char *key, LocalTime value) {
        outcome.origin = origin;
        outcome.sourceKey = QLatin1String(key);
        finishAsContentTime(entry, value, correction);
        return outcome;
    };
    // Separates a source that is absent from one whose fields form no date: 31 February is noted
    // as invalid, and the chain goes on to the next source.
    const auto checked = [&](const std::optional<DateParts> &parts,
                             const char *source) -> std::optional<LocalTime> {
        if (!parts)
            return std::nullopt;
        const std::optional<LocalTime> v = tryEncodeDateTime(*parts);
        if (!v)
            outcome.invalidSources << QLatin1String(source);
        return v;
    };

    // finishAsContentTime() reads the first of these, so both are settled before any source is
    // tried. Among the content sources, only the report branch changes them.
    entry.AmbiguousEndpoint = false;
    entry.BaseTimeKind = TimeKind::Start;

    if (hasExtension(path, kAvchdExtensions)) {
        batch.HasHDSource = true;
        const std::optional<MdpmRecord> &record = readings.mdpm;
        if (const auto v = checked(record ? std::optional(record->date) : std::nullopt, "MDPM")) {
            // Zones compared without summer time: where both places keep it, the standard
            // offsets differ by the same amount all year.
            const int computerOffset = -context.biasMinutes;
            // The record is there whenever v has a value. A computer at +60 and a camera at +540
            // give a shift of -480, the minutes that turn the camera's clock into the computer's.
            if (record->zone && record->zone->offsetMinutes != computerOffset) {
                batch.TimeZoneHintDue = true;
                if (!batch.cameraZoneShiftMinutes)
                    batch.cameraZoneShiftMinutes = computerOffset - record->zone->offsetMinutes;
            }
            return content(TimeOrigin::Mdpm, "mdpm", *v);
        }
    }

    if (hasExtension(path, kModExtensions)) {
        batch.TimeZoneHintDue = true;
        if (readings.moiFound) {
            if (const auto v = checked(readings.moi, "MOI"))
                return content(TimeOrigin::Moi, "moi", *v);
        } else {
            batch.MoiMissing = true;
        }
    }

    if (const auto &v = readings.modd) {
        batch.TimeZoneHintDue = true;
        return content(TimeOrigin::Modd, "modd", *v);
    }

    // A clock that names its zone is the local time of the place of recording, whatever the
    // computer's zone; the hint proposes the difference for a user who wants their own instead.
    const QTimeZone computerZone = zoneOrFixedBias(context.zone, context.biasMinutes);
    // Unlike the MDPM comparison, this one takes the computer's offset at the moment of recording,
    // summer time included, because the source gives the full offset of its clock.
    const auto zoned = [&](TimeOrigin origin, const char *key, const ZonedTime &t) {
        const UtcTime utc = t.utc();
        const int computerOffset = zoneOffsetMinutesAt(computerZone, utc);
        if (t.offsetMinutes != computerOffset) {
            batch.TimeZoneHintDue = true;
            if (!batch.cameraZoneShiftMinutes)
                batch.cameraZoneShiftMinutes = computerOffset - t.offsetMinutes;
        }
        return content(origin, key, t.local);
    };
    if (const auto &t = readings.quickTime)
        return zoned(TimeOrigin::QuickTimeCreationDate, "quicktime_creationdate", *t);
    if (const XavcClip *clip = xavcClip(readings))
        return zoned(TimeOrigin::XavcXml, "xavc_xml", clip->creation);
    // Also reached when an XAVC side file was found but refused, as xavcClip() gives null for it.
    if (const auto &dji = readings.dji) {
        // The camera's clock, in a zone it does not name.
        batch.TimeZoneHintDue = true;
        entry.ClockSidecar = dji->path;
        return content(TimeOrigin::DjiSrt, "dji_srt", dji->start);
    }

    if (const auto v = checked(readings.fileName, "file name"))
        return content(TimeOrigin::FileName, "file_name", *v);

    // An invalid date and a usable value are looked at separately, so a report can be noted as
    // invalid and still supply the time.
    const ReportTime &fromReport = readings.report.chosen;
    if (fromReport.invalidDate)
        outcome.invalidSources << QStringLiteral("metadata");
    if (fromReport.value) {
        batch.TimeZoneHintDue = true;
        // Looks for the tag the chosen time came from and, if it is in UTC, keeps the computer's
        // bias at that moment. The sign is that of biasMinutes: an offset of +120 gives -120.
        for (const ReportTagTime &tag : readings.report.tags)
            if (tag.utc && QLatin1String(tag.key) == QLatin1String(fromReport.tagKey)
                && !batch.utcTagBiasMinutes)
                batch.utcTagBiasMinutes = -zoneOffsetMinutesAt(computerZone, onUtcClock(tag.value));
        // These must be set before content() runs, which takes the duration off an ambiguous time.
        // DV is left out, so its report time stays the start.
        entry.AmbiguousEndpoint = !entry.isDv() && fromReport.endpointMark;
        entry.BaseTimeKind = (entry.AmbiguousEndpoint && !correction.startChosen) ? TimeKind::End
                                                                                  : TimeKind::Start;
        return content(TimeOrigin::Report, fromReport.tagKey, *fromReport.value);
    }

    // A file system that gives no time gives the start of its count, 1970-01-01 UTC.
    const LocalTime modifiedLocal
        = utcToZoneLocal(computerZone, readings.modifiedUtc.value_or(UtcTime{}));
    outcome.origin = TimeOrigin::FileTime;
    outcome.sourceKey = QStringLiteral("file_time");
    // Not through content(): a file time is ambiguous by nature and sets BaseTimeKind itself.
    finishAsFileTime(entry, modifiedLocal, correction);
    return outcome;
}

// Every source that yields a value, read the way the chain reads it.
std::vector<TimeSourceValue> collectSources(const FileEntry &entry, const SourceReadings &readings,
                                            const AcquireContext &context)
{
    std::vector<TimeSourceValue> sources;
    // The reference points into the vector and may dangle after the next push_back, so callers
    // fill in further fields at once.
    const auto add = [&sources](const char *key, SourceNature nature, LocalTime value,
                                LocalTime asUsed) -> TimeSourceValue & {
        TimeSourceValue s;
        s.key = QLatin1String(key);
        s.nature = nature;
        s.value = value;
        s.asUsed = asUsed;
        sources.push_back(s);
        return sources.back();
    };
    // Dates that form no calendar date are left out silently here; chooseTime() has reported those
    // it came to.
    const auto local
        = [&add](const char *key, SourceNature nature, const std::optional<DateParts> &parts) {
              if (!parts)
                  return;
              if (const std::optional<LocalTime> v = tryEncodeDateTime(*parts))
                  add(key, nature, *v, *v);
          };
    const QString &path = entry.SourcePath;

    if (const std::optional<MdpmRecord> &record = readings.mdpm) {
        if (const std::optional<LocalTime> v = tryEncodeDateTime(record->date)) {
            // The stamp shows the camera's clock as it is.
            TimeSourceValue &s = add("mdpm", SourceNature::Content, *v, *v);
            // The standard offset and summer time stay separate, as CameraZone holds them: a
            // camera at +60 in summer gives 60 and true, not 120.
            if (record->zone) {
                s.utcOffsetMinutes = record->zone->offsetMinutes;
                s.dst = record->zone->dst;
            }
        }
    }
    if (readings.moiFound)
        local("moi", SourceNature::SideFile, readings.moi);
    if (const std::optional<LocalTime> &v = readings.modd)
        add("modd", SourceNature::SideFile, *v, *v);
    if (const std::optional<ZonedTime> &t = readings.quickTime)
        add("quicktime_creationdate", SourceNature::TagLocal, t->local, t->local).utcOffsetMinutes
            = t->offsetMinutes;
    if (const XavcClip *clip = xavcClip(readings)) {
        TimeSourceValue &s
            = add("xavc_xml", SourceNature::SideFile, clip->creation.local, clip->creation.local);
        s.utcOffsetMinutes = clip->creation.offsetMinutes;
        s.device = clip->device;
    }
    if (const std::optional<DjiSrtSideFile> &dji = readings.dji)
        add("dji_srt", SourceNature::SideFile, dji->start, dji->start);
    local("file_name", SourceNature::Name, readings.fileName);

    const std::optional<UtcTime> &modifiedUtc = readings.modifiedUtc;
    for (const ReportTagTime &tag : readings.report.tags) {
        if (tag.utc) {
            // The value stays in UTC, which the offset of 0 records, while asUsed holds the local
            // time it stands for in the comparison with other sources.
            add(tag.key, SourceNature::TagUtc, tag.value,
                reportUtcAsUsed(path, onUtcClock(tag.value), entry.DurationUs, context.biasMinutes,
                                modifiedUtc, context.zone))
                .utcOffsetMinutes
                = 0;
        } else {
            add(tag.key, SourceNature::TagLocal, tag.value, tag.value);
        }
    }
    // A file without a modification time gets no entry, although chooseTime() falls back to 1970
    // for it; no file_time entry can then be marked as chosen.
    if (modifiedUtc)
        add("file_time", SourceNature::FileTime, utcClockReading(*modifiedUtc),
            utcToZoneLocal(zoneOrFixedBias(context.zone, context.biasMinutes), *modifiedUtc))
            .utcOffsetMinutes
            = 0;
    return sources;
}

} // namespace

// The choice comes before the list is marked, since the marks need its key. The readings are local
// to the call, so what is kept of them must be copied into the entry.
AcquireOutcome acquire(FileEntry &entry, const MetadataReport &report,
                       const AcquireContext &context, AcquireBatchState &batch)
{
    const SourceReadings readings = readSources(entry, report, context);
    const AcquireOutcome outcome = chooseTime(entry, readings, context, batch);
    entry.TimeSources = collectSources(entry, readings, context);
    if (readings.xavc) {
        // Noted even when an earlier source gave the time, so the user learns of the refused file
        // either way.
        if (const auto *refusal = std::get_if<XavcRefusal>(&readings.xavc->reading))
            entry.TimeNotes << QStringLiteral("xavc_xml: %1 was passed over: %2")
                                   .arg(QFileInfo(readings.xavc->path).fileName(), refusal->reason);
    }
    // The keys in chooseTime() and collectSources() must match letter for letter. With a mismatch
    // no source would be chosen, and recordingStartOffsetMinutes() would lose the recording's own
    // zone.
    for (TimeSourceValue &s : entry.TimeSources)
        s.chosen = s.key == outcome.sourceKey;
    entry.Conflict = findConflict(entry.TimeSources);
    return outcome;
}

} // namespace marvane
