#pragma once
// The outputs of the ORIGINAL formats, which copy the source's picture and sound: the container
// each is written in, what the engine is told to do with the streams, whether a source's streams
// fit the container (and which ORIGINAL format they fit when not), and how the time track is
// labelled. Owner thread of the job. Failures: no value and a message, as for any profile.

#include <optional>

#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/enginetypes.h"
#include "i18n/messages.h"
#include "jobs/outputprofile.h"
#include "settings/outputformats.h"

namespace marvane {

// The muxer of an ORIGINAL format ("matroska", "mov", "mp4"); null for any other format.
const char *copyMuxerName(OutputFormat format);

// The engine's settings for a copy into format: its muxer, the video and every audio stream
// copied.
EncodeSettings copyOutputSettings(OutputFormat format);

// The profile of a copy: the output path as for any format, the copy's settings, no hook.
std::optional<OutputProfile> buildCopyProfile(const Options &options, const ProfileSource &source,
                                              ProfileError *error = nullptr,
                                              const BatchPaths *batch = nullptr);

// Why the streams a copy takes from source (its best video stream and every audio stream) do
// not fit format's container, naming the ORIGINAL format whose container holds them all; empty
// when they fit.
QString copyRefusal(OutputFormat format, AVFormatContext *source, LanguageSlot language);

// The time track of a copy: mov_text in a QuickTime container, SubRip text in Matroska, named in
// the window's language, left for the viewer to switch on.
TextTrackLabel copyTextTrack(OutputFormat format, LanguageSlot language);

} // namespace marvane
