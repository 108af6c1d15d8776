/*
 * Gathers one source's description from two places: the job-list entry gives path, time, rotation
 * and aspect, the open decoder gives sizes, bit rates and streams.
 */
#include "jobs/profilesource.h"

namespace marvane {

ProfileSource profileSourceFor(const FileEntry &entry, const Decoder &decoder)
{
    ProfileSource s;
    s.sourcePath = entry.SourcePath;
    s.startTime = entry.StartTime;
    s.rotation = entry.Rotation;
    s.interlaced = entry.Interlaced;
    s.displayAspect = entry.DisplayAspect;
    s.is16x9 = entry.Is16x9;
    s.is4x3 = entry.Is4x3;
    s.durationText = entry.DurationText;
    s.fileBitRate = decoder.fileSummary().BitRate;
    const VideoStreamSummary video = decoder.firstVideoStream();
    s.width = video.Width;
    s.height = video.Height;
    s.audioStreamCount = decoder.audioStreamCount();
    const AVFormatContext *fc = decoder.formatContext();
    // Without a format context the count is 0 and the stream list stays empty.
    const int streamCount = fc ? static_cast<int>(fc->nb_streams) : 0;
    // Each stream gets an entry, audio or not, so that a position in the list equals the stream
    // index.
    for (int i = 0; i < streamCount; ++i) {
        const AudioStreamSummary a = decoder.audioStream(i);
        s.streams.push_back({a.CodecName, a.BitRate, a.Channels, a.SampleRate});
    }
    s.forceFormat = decoder.forcedFormat();
    return s;
}

} // namespace marvane
