#include "batch/addfiles.h"

#include <cmath>
#include <future>
#include <limits>

#include <QFileInfo>

#include "av/decoder.h"
#include "av/duration_check.h"
#include "av/mediainfo_report.h"
#include "base/inifile.h"
#include "base/regularfile.h"
#include "base/settingskeys.h"
#include "batch/batch_messages.h"
#include "media/report_readers.h"
#include "platform/timezone.h"

namespace marvane {

namespace {

bool rejectedExtension(const QString &path)
{
    static const char *const kRejected[]
        = {".TXT", ".GIF", ".JPG", ".JPEG", ".BMP", ".PNG", ".SRT", ".ASS", ".SSA", ".LRC"};
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    for (const char *ext : kRejected)
        if (suffix == QLatin1String(ext))
            return true;
    return false;
}

} // namespace

int customBitrateFromSource(int64_t bitsPerSecond)
{
    const int kbps = int(std::nearbyint(double(bitsPerSecond) / 1000.0));
    return kbps < 10 ? 200 : kbps;
}

QString skipReasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::Duplicate:
        return QStringLiteral("duplicate");
    case SkipReason::Extension:
        return QStringLiteral("extension");
    case SkipReason::Unreadable:
        return QStringLiteral("unreadable");
    case SkipReason::NoVideo:
        return QStringLiteral("no_video");
    }
    return {};
}

int AddResult::addedCount() const
{
    int n = 0;
    for (const NameOutcome &o : names)
        if (o.row)
            ++n;
    return n;
}

QString AddResult::timeZoneHintValue() const
{
    return cameraZoneShiftMinutes ? offsetText(*cameraZoneShiftMinutes) : biasText(biasMinutes);
}

QStringList AddResult::warningTexts(LanguageSlot slot) const
{
    const MessageTable &t = mediaMessages();
    QStringList texts;
    if (differentResolution)
        texts << t.text(QLatin1String(msg::kDifferentResolution), slot);
    if (MoiMissing)
        texts << t.text(QLatin1String(msg::kMoiMissing), slot);
    if (TimeZoneHintDue && !names.empty()) {
        QString text = t.text(QLatin1String(msg::kTimeZoneHint), slot);
        text.replace(QLatin1String("#Timezone#"), timeZoneHintValue(), Qt::CaseInsensitive);
        texts << text;
    }
    if (!invalidDateFiles.isEmpty()) {
        QString text = t.text(QLatin1String(msg::kBadRecordingDate), slot);
        text.replace(QLatin1String("#files#"), invalidDateFiles.join(QLatin1Char('\n')));
        texts << text;
    }
    return texts;
}

QStringList AddResult::refusalTexts(LanguageSlot slot) const
{
    const MessageTable &t = mediaMessages();
    QStringList texts;
    const auto add = [&](const char *id, const QStringList &files) {
        if (files.isEmpty())
            return;
        QString text = t.text(QLatin1String(id), slot);
        text.replace(QLatin1String("#files#"), files.join(QLatin1Char('\n')));
        texts << text;
    };
    add(msg::kNotRegularFiles, notRegularFiles);
    add(msg::kImplausibleDuration, implausibleDurationFiles);
    return texts;
}

bool advanceAddCounter(const QString &settingsPath)
{
    IniFile ini(settingsPath);
    const int times = ini.readInteger(inisection::kAddCounter, inikey::kAddCount, 0);
    if (times < std::numeric_limits<int>::max())
        ini.writeInteger(inisection::kAddCounter, inikey::kAddCount, times + 1);
    ini.flush();
    return times <= 3;
}

AddResult addFiles(JobList &list, const QStringList &names, const AddOptions &options)
{
    AddResult result;
    result.biasMinutes = options.biasMinutes;
    if (!options.settingsPath.isEmpty())
        result.showMultiSelectTip = advanceAddCounter(options.settingsPath);
    list.setPreviewMark(JobList::kNoPreview);

    ensureUtf8CharacterLocale();
    AcquireBatchState batch;
    Decoder decoder;
    for (const QString &name : names) {
        if (options.betweenFiles)
            options.betweenFiles();
        if (options.stopRequested && options.stopRequested()) {
            result.stopped = true;
            break;
        }
        NameOutcome outcome;
        outcome.path = name;
        if (list.contains(name)) {
            outcome.skip = SkipReason::Duplicate;
        } else if (rejectedExtension(name)) {
            outcome.skip = SkipReason::Extension;
        } else if (const QString reason = notRegularFileReason(name); !reason.isEmpty()) {
            // Before anything opens it: neither library may wait on a FIFO or read a device.
            outcome.skip = SkipReason::Unreadable;
            outcome.detail = QStringLiteral("not a regular file: ") + reason;
            result.notRegularFiles << name;
        } else {
            // The metadata report is the slowest step; it runs beside the decoder's open.
            std::future<QString> pendingReport
                = std::async(std::launch::async, [name] { return getfileinfo(name); });
            if (!decoder.LoadFile(name, StreamAnalysis::Describe)) {
                outcome.skip = SkipReason::Unreadable;
                outcome.detail = decoder.lastError();
                result.names.push_back(std::move(outcome));
                continue;
            }
            const TVideoStreamInfo video = decoder.FirstVideoStreamInfo();
            const TFileStreamInfo stream = decoder.FileStreamInfo();
            const QString report = video.Width == -1 ? QString() : pendingReport.get();
            const std::optional<int64_t> duration
                = chooseDuration({reportDurationUs(get_FileDuration(report)), stream.Duration},
                                 decoder.durationBounds());
            if (video.Width == -1) {
                outcome.skip = SkipReason::NoVideo;
            } else if (!duration) {
                outcome.skip = SkipReason::Unreadable;
                outcome.detail = QStringLiteral("the duration it claims is more than the file can "
                                                "hold, and no other source gives one");
                result.implausibleDurationFiles << name;
            } else {
                if (video.Width >= 1000)
                    result.HasHDSource = true;
                if (video.Width > 1920)
                    result.HasWideSource = true;

                FileEntry entry;
                entry.SourcePath = name;
                entry.FileName = QFileInfo(name).fileName();
                entry.DurationUs = *duration;
                entry.Rotation = readRotation(report);
                entry.Interlaced = interlace_get(report);
                entry.DisplayAspect = aspratio_get(report);
                entry.FrameRateText = Framerate_get(report);
                entry.Is16x9 = is16x9_get(report);
                entry.Is4x3 = is4x3_get(report);
                entry.Width = video.Width;
                entry.Height = video.Height;
                entry.CodecClass = video.CodecName.toLower().contains(QLatin1String(kDvVideo))
                                       ? QLatin1String(kDvVideo)
                                       : QLatin1String(kNotDvVideo);
                entry.FrameRate = video.frameRate();
                entry.ResolutionText = QStringLiteral("%1 x %2").arg(video.Width).arg(video.Height);

                AcquireContext context;
                context.correction = options.correction;
                context.biasMinutes = options.biasMinutes;
                context.openInput = decoder.formatContext();
                const AcquireOutcome acquired = acquire(entry, report, context, batch);
                outcome.origin = acquired.origin;
                if (!acquired.invalidSources.isEmpty())
                    result.invalidDateFiles << name;

                if (list.append(std::move(entry))) {
                    outcome.row = list.size() - 1;
                    if (result.firstAddedRow == -1)
                        result.firstAddedRow = *outcome.row;
                    result.customBitrateKbps = customBitrateFromSource(stream.BitRate);
                } else {
                    outcome.skip = SkipReason::Duplicate;
                }
            }
            decoder.CloseFile();
        }
        result.names.push_back(std::move(outcome));
    }

    result.HasHDSource = result.HasHDSource || batch.HasHDSource;
    result.MoiMissing = batch.MoiMissing;
    result.TimeZoneHintDue = batch.TimeZoneHintDue;
    result.cameraZoneShiftMinutes = batch.cameraZoneShiftMinutes;
    result.differentResolution = list.Have_Different_Resolution();
    list.recomputeTotal();
    list.setHint(list.isEmpty() ? ListHint::None : ListHint::PlaySource);
    return result;
}

} // namespace marvane
