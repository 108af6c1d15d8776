/*
 * Turns one named file into a FileProbe: either a verdict that says why it cannot join the list,
 * or a filled FileEntry with its recording time. The checks run in a fixed order (regular file,
 * opening, video stream, believable duration), and the first that fails returns at once. The entry
 * combines size, codec and frame rate from the decoder with rotation, aspect and interlacing from
 * the metadata report, and the recording time is acquired last, on that entry.
 */
#include "batch/fileprobe.h"

#include <QFileInfo>

#include "av/decoder.h"
#include "av/duration_check.h"
#include "base/regularfile.h"
#include "media/report_readers.h"

namespace marvane {

FileProbe probeStreams(const QString &name, const FileReport &file, const ProbeSettings &settings)
{
    FileProbe probe;
    // The one look reportFile took, which the opener and the file-time reader take instead of
    // looking again.
    const FileStatus &status = file.status;
    if (!status.notRegularReason.isEmpty()) {
        probe.verdict = FileProbe::Verdict::NotRegular;
        probe.detail = QStringLiteral("not a regular file: ") + status.notRegularReason;
        return probe;
    }
    Decoder decoder;
    if (!decoder.open(name, status, StreamAnalysis::Describe)) {
        probe.verdict = FileProbe::Verdict::Unreadable;
        probe.detail = decoder.lastError();
        return probe;
    }
    const VideoStreamSummary video = decoder.firstVideoStream();
    // A width of -1 stands for no video stream, so the picture facts are used only past this
    // point.
    if (video.Width == -1) {
        probe.verdict = FileProbe::Verdict::NoVideo;
        return probe;
    }
    const FileSummary stream = decoder.fileSummary();
    const MetadataReport &report = file.report;
    // The report's duration and the container's are both offered, and the decoder's bounds limit
    // what is accepted; the result is empty when neither will do.
    const std::optional<int64_t> duration = chooseDuration(
        {reportDurationUs(reportDurationMs(report)), stream.Duration}, decoder.durationBounds());
    if (!duration) {
        probe.verdict = FileProbe::Verdict::ImplausibleDuration;
        probe.detail = QStringLiteral("the duration it claims is more than the file can hold, and "
                                      "no other source gives one");
        return probe;
    }
    // A 1920-wide video sets only the first flag, a 3840-wide one both, and a 720-wide one
    // neither.
    probe.hdSource = video.Width >= 1000;
    probe.wideSource = video.Width > 1920;
    probe.bitRate = stream.BitRate;

    FileEntry entry;
    entry.SourcePath = name;
    entry.FileName = QFileInfo(name).fileName();
    entry.DurationUs = *duration;
    entry.Rotation = readRotation(report);
    entry.Interlaced = interlacedText(report) == QLatin1String("YES");
    entry.DisplayAspect = displayAspectText(report);
    entry.FrameRateText = frameRateText(report);
    entry.Is16x9 = is16x9Text(report) == QLatin1String("YES");
    entry.Is4x3 = is4x3Text(report) == QLatin1String("YES");
    entry.Width = video.Width;
    entry.Height = video.Height;
    entry.Codec = video.CodecName.toLower().contains(QLatin1String("dvvideo")) ? CodecClass::DvVideo
                                                                               : CodecClass::Other;
    entry.FrameRate = video.frameRate();
    entry.ResolutionText = QStringLiteral("%1 x %2").arg(video.Width).arg(video.Height);

    // The context borrows the decoder's open input and the caller's status by pointer, so both
    // must outlive the acquire call.
    AcquireContext context;
    context.correction = settings.correction;
    context.biasMinutes = settings.biasMinutes;
    context.zone = settings.zone;
    context.openInput = decoder.formatContext();
    context.status = &status;
    const AcquireOutcome acquired = acquire(entry, report, context, probe.batch);
    probe.origin = acquired.origin;
    // A bad stored date does not refuse the file: the flag travels beside an entry that is still
    // accepted.
    probe.invalidDate = !acquired.invalidSources.isEmpty();
    probe.entry = std::move(entry);
    probe.verdict = FileProbe::Verdict::Entry;
    return probe;
}

FileProbe probeFile(const QString &name, const ProbeSettings &settings)
{
    return probeStreams(name, reportFile(name), settings);
}

} // namespace marvane
