/*
 * Supplies an entry's captions either as cues for a text track or as subtitle files beside the
 * output, through callables that capture stamp and context by value.
 */
#include "subtitles/timetrack.h"

namespace marvane {

std::vector<TextCue> timeTrackCues(const FileEntry &entry, const SubtitleStamp &stamp,
                                   const CaptionContext &context, const DurationProbe &probe)
{
    // Checked first, so an entry without a usable start never reaches the probe.
    if (!isCaptionableTime(entry.StartTime))
        return {};
    return captionsOf(subtitleSourceOf(entry, entry.SourcePath, context, probe), stamp.timeFormat,
                      context);
}

TimeTrackCues timeTrackCueMaker(const SubtitleStamp &stamp, const CaptionContext &context)
{
    // No probe is passed, so decoderDuration applies.
    return
        [stamp, context](const FileEntry &entry) { return timeTrackCues(entry, stamp, context); };
}

TimeTrackFile timeTrackFileWriter(SubtitleKind kind, const SubtitleStamp &stamp,
                                  const CaptionContext &context, LanguageSlot slot)
{
    return [kind, stamp, context, slot](const FileEntry &entry, const QString &output,
                                        BatchPaths &batch) {
        const SubtitleOutcome outcome
            = writeSubtitlesBeside(entry, output, kind, stamp, context, batch);
        // The two checks are independent: a successful write that left one older file in place
        // still returns a note, so non-empty text doesn't prove failure.
        QStringList problems;
        if (!outcome.ok())
            problems << subtitleProblemText(outcome, slot);
        if (!outcome.kept.isEmpty())
            problems << subtitleKeptText(outcome, slot);
        return problems.join(QLatin1Char(' '));
    };
}

} // namespace marvane
