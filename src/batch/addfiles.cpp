/*
 * Adds a batch of names to the job list in two passes and turns what was found into messages. The
 * first pass picks the names worth opening and hands them to ParallelProbe; the second walks all
 * names in order, judges each against the list as it then stands, waits for its probe and appends
 * the entry. Only the second pass changes the list, so rows and first-known values follow the
 * order of the names, not the order in which probes finish. The flags and file lists gathered in
 * AddResult are what warningTexts and refusalTexts read afterwards.
 */
#include "batch/addfiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <QFileInfo>
#include <QHash>

#include "av/mediainfo_report.h"
#include "base/inifile.h"
#include "base/settingskeys.h"
#include "batch/batch_messages.h"
#include "batch/fileprobe.h"
#include "batch/parallelprobe.h"
#include "platform/timezone.h"

namespace marvane {

namespace {

bool rejectedExtension(const QString &path)
{
    // Entries need the dot and capitals, because the suffix is brought to that form before the
    // comparison; a small-letter entry would never match.
    static const char *const kRejected[]
        = {".TXT", ".GIF", ".JPG", ".JPEG", ".BMP", ".PNG", ".SRT", ".ASS", ".SSA", ".LRC"};
    // Only the part after the last dot counts: "trip.mp4.srt" gives ".SRT" and is rejected, while
    // a name without an extension gives "." and passes.
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    for (const char *ext : kRejected)
        if (suffix == QLatin1String(ext))
            return true;
    return false;
}

} // namespace

int customBitrateFromSource(int64_t bitsPerSecond)
{
    // With the default rounding mode halves go to the even number: 9500 bit/s is 9.5 and becomes
    // 10, which is kept, while 9400 becomes 9 and so gives 200. An unknown rate of 0 gives 200
    // too.
    const int kbps = int(std::nearbyint(double(bitsPerSecond) / 1000.0));
    return kbps < 10 ? 200 : kbps;
}

QString skipReasonText(SkipReason reason)
{
    // No default case, so that a compiler can warn when a new SkipReason has no text here.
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
    // The optionals are tested, not their values, so a known camera shift of 0 still wins over the
    // computer's zone.
    return cameraZoneShiftMinutes ? offsetText(*cameraZoneShiftMinutes)
                                  : biasText(utcTagBiasMinutes.value_or(biasMinutes));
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
        // This placeholder is matched in any letter case, unlike "#files#" below, which must be
        // spelled exactly so.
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
        // A kind of refusal that did not occur adds no message, so the result may be empty.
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
    // At the largest int the count stays put, since adding one would overflow.
    if (times < std::numeric_limits<int>::max())
        ini.writeInteger(inisection::kAddCounter, inikey::kAddCount, times + 1);
    ini.flush();
    // Judged by the value read, before the increment: a fresh file reads 0, 1, 2 and 3 on its
    // first four calls, all true, and 4 on the fifth, which is false.
    return times <= 3;
}

namespace {

// Flags add up, while the two minute values keep the first one known: files giving none, 60 and
// 120 leave 60. The outcome therefore depends on merging in the order of the names.
void mergeBatchState(AcquireBatchState &batch, const AcquireBatchState &file)
{
    batch.HasHDSource = batch.HasHDSource || file.HasHDSource;
    batch.MoiMissing = batch.MoiMissing || file.MoiMissing;
    batch.TimeZoneHintDue = batch.TimeZoneHintDue || file.TimeZoneHintDue;
    if (!batch.cameraZoneShiftMinutes)
        batch.cameraZoneShiftMinutes = file.cameraZoneShiftMinutes;
    if (!batch.utcTagBiasMinutes)
        batch.utcTagBiasMinutes = file.utcTagBiasMinutes;
}

// How often the caller is let in, whether the batch waits for a probe or merges results that are
// ready: often enough to keep a window responsive, seldom enough that rows arrive in batches.
constexpr std::chrono::milliseconds kBreakInterval{30};

} // namespace

AddResult addFiles(JobList &list, const QStringList &names, const AddOptions &options,
                   const StreamProberSource &streamProber)
{
    AddResult result;
    result.biasMinutes = options.biasMinutes;
    if (!options.settingsPath.isEmpty())
        result.showMultiSelectTip = advanceAddCounter(options.settingsPath);
    list.setPreviewMark(JobList::kNoPreview);

    // Before the workers start: the locale is not safe to set once threads run.
    ensureUtf8CharacterLocale();

    // Each name the batch rules will not skip before opening it is probed once, ahead of its
    // turn; a name given again shares the first one's probe.
    std::vector<int> wanted;
    // For each name, the index of the name whose probe serves it, or -1 when none is planned. For
    // "a.mp4", "b.txt", "a.mp4" on an empty list this becomes 0, -1, 0, and only index 0 is
    // probed.
    std::vector<int> probeOf(size_t(names.size()), -1);
    QHash<QString, int> firstOf;
    for (int i = 0; i < int(names.size()); ++i) {
        const QString &name = names[i];
        if (list.contains(name) || rejectedExtension(name))
            continue;
        const auto seen = firstOf.constFind(name);
        if (seen != firstOf.cend()) {
            probeOf[size_t(i)] = *seen;
            continue;
        }
        firstOf.insert(name, i);
        probeOf[size_t(i)] = i;
        wanted.push_back(i);
    }
    const ProbeSettings settings{options.correction, options.biasMinutes, options.zone};
    ParallelProbe probes(names, std::move(wanted), settings, streamProber, options.workers);

    using Clock = std::chrono::steady_clock;
    // Set one full interval back, so that the first check in the loop lets the caller in before
    // the first name.
    Clock::time_point lastBreak = Clock::now() - kBreakInterval;
    const auto takeBreak = [&] {
        if (options.betweenFiles)
            options.betweenFiles();
        // Taken after the callback returns, so that its own running time does not use up the next
        // interval.
        lastBreak = Clock::now();
    };

    AcquireBatchState batch;
    for (int i = 0; i < int(names.size()); ++i) {
        const QString &name = names[i];
        if (Clock::now() - lastBreak >= kBreakInterval)
            takeBreak();
        // Asked after the break, so that a stop requested during the callback takes effect before
        // this name. The name gets no outcome, which keeps result.names a prefix of the names
        // given.
        if (options.stopRequested && options.stopRequested()) {
            result.stopped = true;
            break;
        }
        NameOutcome outcome;
        outcome.path = name;
        // Checked again because the list has changed since the first pass: a repeated name is a
        // duplicate if its first occurrence was added. If that one was refused, the repeat goes on
        // to the shared probe and meets the same verdict.
        if (list.contains(name)) {
            outcome.skip = SkipReason::Duplicate;
        } else if (rejectedExtension(name)) {
            outcome.skip = SkipReason::Extension;
        } else {
            // A name that was in the list when the batch began has no probe under way.
            std::optional<FileProbe> late;
            const FileProbe *probe = nullptr;
            // Reached when the name was listed during the first pass but is no longer, for
            // instance because a callback removed its row. The late result is held outside this
            // block so that the pointer stays valid through the switch.
            if (probeOf[size_t(i)] < 0) {
                late = probes.probeAlone(name);
                probe = &*late;
            }
            while (!probe) {
                if (Clock::now() - lastBreak >= kBreakInterval)
                    takeBreak();
                // The wait ends by the next break, so that waiting never stretches a gap.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    lastBreak + kBreakInterval - Clock::now());
                // Rounded up and at least 1 ms: 12.3 ms left waits up to 13, and a deadline that
                // has just passed still waits 1 instead of spinning. A null result means another
                // round.
                probe = probes.result(probeOf[size_t(i)],
                                      std::max(left, std::chrono::milliseconds(1)));
            }
            switch (probe->verdict) {
            case FileProbe::Verdict::NotRegular:
                outcome.skip = SkipReason::Unreadable;
                outcome.detail = probe->detail;
                result.notRegularFiles << name;
                break;
            // Shows up only in the name's detail; unlike the cases around it that fill a file
            // list, it adds nothing to refusalTexts.
            case FileProbe::Verdict::Unreadable:
                outcome.skip = SkipReason::Unreadable;
                outcome.detail = probe->detail;
                break;
            case FileProbe::Verdict::NoVideo:
                outcome.skip = SkipReason::NoVideo;
                break;
            case FileProbe::Verdict::ImplausibleDuration:
                outcome.skip = SkipReason::Unreadable;
                outcome.detail = probe->detail;
                result.implausibleDurationFiles << name;
                break;
            case FileProbe::Verdict::Entry:
                if (probe->hdSource)
                    result.HasHDSource = true;
                if (probe->wideSource)
                    result.HasWideSource = true;
                mergeBatchState(batch, probe->batch);
                outcome.origin = probe->origin;
                if (probe->invalidDate)
                    result.invalidDateFiles << name;
                // The append has the last word on duplicates: when it refuses an entry, the name
                // is reported as one even though the check by name let it through.
                if (list.append(*probe->entry)) {
                    outcome.row = list.size() - 1;
                    if (result.firstAddedRow == -1)
                        result.firstAddedRow = *outcome.row;
                    // Overwritten by each added file, so the last one added decides; skipped names
                    // leave it alone.
                    result.customBitrateKbps = customBitrateFromSource(probe->bitRate);
                } else {
                    outcome.skip = SkipReason::Duplicate;
                }
                break;
            }
        }
        // Stored before progress is told, so that the count includes this name: the third of five
        // reports 3 and 5.
        result.names.push_back(std::move(outcome));
        if (options.progress)
            options.progress(int(result.names.size()), int(names.size()));
    }
    // After a stop, probes for the remaining names may still be pending, and nobody will read
    // their results.
    probes.cancel();

    result.HasHDSource = result.HasHDSource || batch.HasHDSource;
    result.MoiMissing = batch.MoiMissing;
    result.TimeZoneHintDue = batch.TimeZoneHintDue;
    result.cameraZoneShiftMinutes = batch.cameraZoneShiftMinutes;
    result.utcTagBiasMinutes = batch.utcTagBiasMinutes;
    // From here on the whole list counts, rows from earlier batches included. These steps also run
    // after a stop, so that the total and the hint match the rows already added.
    result.differentResolution = list.hasDifferentResolutions();
    list.recomputeTotal();
    list.setHint(list.isEmpty() ? ListHint::None : ListHint::PlaySource);
    return result;
}

} // namespace marvane
