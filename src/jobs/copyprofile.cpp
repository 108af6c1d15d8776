/*
 * Builds the profile of an output that takes the source's packets as they are, and words the
 * refusal when a container cannot hold them. buildCopyProfile passes re-encoding formats on to
 * buildOutputProfile and gives the others a path and copy settings. copyRefusal lists the codecs a
 * copy would take and tests them against the containers. Both sides get the muxer from
 * copyMuxerName, so the container tested is the one written. No state is kept between calls.
 */
#include "jobs/copyprofile.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/streamcopy.h"
#include "jobs/jobrunner_messages.h"

namespace marvane {

namespace {

// The streams a copy takes: the engine's choice of video stream and every audio stream.
std::vector<AVCodecID> copiedCodecs(AVFormatContext *source)
{
    std::vector<AVCodecID> codecs;
    // With no source the list is empty, and copyRefusal then finds nothing to refuse.
    if (!source)
        return codecs;
    const int video = av_find_best_stream(source, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A negative index means there is no picture; a file with sound alone is judged by its sound.
    if (video >= 0)
        codecs.push_back(source->streams[video]->codecpar->codec_id);
    for (unsigned i = 0; i < source->nb_streams; ++i)
        if (source->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            codecs.push_back(source->streams[i]->codecpar->codec_id);
    return codecs;
}

// The first codec of codecs the format's container cannot hold; none when it holds them all.
std::optional<AVCodecID> firstUnheld(OutputFormat format, const std::vector<AVCodecID> &codecs)
{
    const AVOutputFormat *muxer = av_guess_format(copyMuxerName(format), nullptr, nullptr);
    // A format without a muxer holds nothing, so the first codec is the one reported; an empty
    // list still passes.
    if (!muxer)
        return codecs.empty() ? std::nullopt : std::optional(codecs.front());
    for (const AVCodecID id : codecs)
        if (!containerHolds(muxer, id))
            return id;
    return std::nullopt;
}

} // namespace

const char *copyMuxerName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::MkvOriginal:
        return "matroska";
    case OutputFormat::MovOriginal:
        return "mov";
    case OutputFormat::Mp4Original:
        return "mp4";
    default:
        return nullptr;
    }
}

// Meant for the ORIGINAL formats: copyMuxerName has no name for others, and buildCopyProfile
// checks copiesOriginal before it calls this.
EncodeSettings copyOutputSettings(OutputFormat format)
{
    EncodeSettings settings;
    settings.muxer = copyMuxerName(format);
    settings.video.copy = true;
    settings.audio.copy = true;
    // Players pick the source's picture and sound, and leave the time track off until asked.
    if (format == OutputFormat::MkvOriginal)
        settings.formatOptions.emplace_back("default_mode", "infer_no_subs");
    return settings;
}

std::optional<OutputProfile> buildCopyProfile(const Options &options, const ProfileSource &source,
                                              ProfileError *error, const BatchPaths *batch)
{
    const std::optional<OutputFormat> format = outputFormatNamed(options.outputFormat);
    // An unknown format name goes the same way as a re-encoding one, so buildOutputProfile deals
    // with it.
    if (!format || !outputFormatInfo(*format).copiesOriginal)
        return buildOutputProfile(options, source, error, 0, batch);
    ProfileError scratch;
    if (!error)
        error = &scratch;
    // The path is every format's: the same name, folders, numbered names and overwrite rule. No
    // encoding setting is made, so none can refuse a copy.
    const std::optional<QString> path
        = outputPathFor(options, source, outputFormatInfo(*format), error, batch);
    if (!path)
        return std::nullopt;
    OutputProfile profile;
    profile.outputPath = *path;
    profile.settings = copyOutputSettings(*format);
    profile.inputFormat = source.forceFormat;
    // Packets are copied undecoded, so there is no picture for a hook to draw on.
    profile.videoOutputHook = false;
    return profile;
}

QString copyRefusal(OutputFormat format, AVFormatContext *source, LanguageSlot language)
{
    const std::vector<AVCodecID> codecs = copiedCodecs(source);
    const std::optional<AVCodecID> unheld = firstUnheld(format, codecs);
    if (!unheld)
        return QString();
    QString holder;
    // The first fitting format in table order is named. It cannot be the refused one, which has
    // just failed with the same codecs.
    for (const OutputFormatInfo &info : kOutputFormats)
        if (info.copiesOriginal && !firstUnheld(info.format, codecs)) {
            holder = QLatin1String(info.name);
            break;
        }
    return runnerMessages()
        .text(QLatin1String(msg::kCopyRefused), language)
        .arg(outputFormatName(format), QLatin1String(avcodec_get_name(*unheld)),
             holder.isEmpty() ? QStringLiteral("?") : holder);
}

TextTrackLabel copyTextTrack(OutputFormat format, LanguageSlot language)
{
    TextTrackLabel label;
    label.codec
        = outputFormatInfo(format).quickTime ? TextTrackCodec::MovText : TextTrackCodec::SubRip;
    label.title = runnerMessages().text(QLatin1String(msg::kTimeTrackTitle), language);
    // Both Chinese slots share one code; the title alone tells Simplified from Traditional.
    label.language
        = language == LanguageSlot::English ? QStringLiteral("eng") : QStringLiteral("chi");
    label.shownByDefault = false;
    return label;
}

} // namespace marvane
