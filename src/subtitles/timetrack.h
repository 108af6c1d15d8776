#pragma once
// The soft time track of an output: the recording time as a text track inside an output whose
// format carries one, or as subtitle files beside an output that cannot. The job runner asks for
// it through the two callables made here, on its owner thread; nothing throws.

#include <functional>
#include <vector>

#include <QString>

#include "base/outputnames.h"
#include "base/textcue.h"
#include "i18n/messages.h"
#include "media/fileentry.h"
#include "subtitles/captions.h"
#include "subtitles/subtitlewriter.h"

namespace marvane {

// An entry's captions for an output that carries a text track, and its subtitle files beside an
// output that cannot (empty text when written, else what went wrong, in slot's language).
using TimeTrackCues = std::function<std::vector<TextCue>(const FileEntry &entry)>;
using TimeTrackFile
    = std::function<QString(const FileEntry &entry, const QString &output, BatchPaths &batch)>;
TimeTrackCues timeTrackCueMaker(const SubtitleStamp &stamp, const CaptionContext &context);
TimeTrackFile timeTrackFileWriter(SubtitleKind kind, const SubtitleStamp &stamp,
                                  const CaptionContext &context, LanguageSlot slot);

// The captions of one entry as a text track for its output: the times and texts of its subtitle
// files, one a second, caption i from i to i + 1 seconds. None when the start is no valid date
// or the video's length is not known.
std::vector<TextCue> timeTrackCues(const FileEntry &entry, const SubtitleStamp &stamp,
                                   const CaptionContext &context,
                                   const DurationProbe &probe = decoderDuration);

} // namespace marvane
