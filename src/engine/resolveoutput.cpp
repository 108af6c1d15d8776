/*
 * Settles which muxer, encoders and option dictionaries an output gets, trying the values out on
 * scratch FFmpeg objects that are dropped afterwards. resolveOutput() works in a fixed order: the
 * muxer first, because the default codecs depend on it, then the encoders, then codec values,
 * muxer values and the filter chain; the first failure ends it with a message. The trial runs take
 * their dictionaries from codecOptionsForStream() and formatOptionsForMuxer(), which callers can
 * use too, so a check sees the same filtering as an encode that uses them. outputSettings() is a
 * separate step that lays typed metadata over the settings. No state is kept between calls.
 */
#include "engine/resolveoutput.h"

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include "engine/optionlookup.h"

namespace marvane {

using namespace engine;

namespace {

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// Applies a dictionary the way avcodec_open2 does (private options first), on a scratch
// context, so that a malformed value shows before the encode starts.
bool checkCodecValues(const AVCodec *codec, AVMediaType type, const EncodeSettings &s,
                      QString *error)
{
    // av_opt_set_dict removes the entries it recognises and leaves the others in the dictionary.
    // The second call therefore sees only what the encoder's private options did not claim. A key
    // that neither knows stays behind without an error; only a value that cannot be set makes rc
    // negative.
    av::DictionaryPtr dict = codecOptionsForStream(s, codec, type);
    av::CodecContextPtr ctx(avcodec_alloc_context3(codec));
    // Without a scratch context nothing can be tested, so the values pass unchecked instead of
    // being reported as wrong.
    if (!ctx)
        return true;
    int rc = 0;
    if (codec->priv_class && ctx->priv_data)
        rc = av_opt_set_dict(ctx->priv_data, dict.slot());
    if (rc >= 0)
        rc = av_opt_set_dict(ctx.get(), dict.slot());
    if (rc < 0) {
        *error = QStringLiteral("invalid option value for encoder %1: %2")
                     .arg(QString::fromLatin1(codec->name), qs(av::errorText(rc)));
        return false;
    }
    return true;
}

// av_dict_set with the ffmpeg tool's rule for flags: "+x"/"-x" adds to the value given before;
// any other value given again replaces the old one and moves the key to the end.
void setEntry(std::vector<OptionEntry> &list, const std::string &key, const std::string &value,
              bool append)
{
    // With append, "+faststart" followed by "+use_metadata_tags" becomes
    // "+faststart+use_metadata_tags" in its old place. Without it the old entry is erased and the
    // loop left at once, since the erase invalidates the iterator. A key not found is simply added
    // at the end in both cases.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first != key)
            continue;
        if (append) {
            it->second += value;
            return;
        }
        list.erase(it);
        break;
    }
    list.emplace_back(key, value);
}

} // namespace

EncodeSettings outputSettings(const OutputOptions &output)
{
    EncodeSettings s = output.settings;
    for (const MetadataEntry &m : output.metadata)
        setEntry(s.metadata, m.key.toStdString(), m.value.toStdString(), false);
    // Appended, not replaced, so that movflags already given in the settings stay in force.
    if (output.metadataAsTags)
        setEntry(s.formatOptions, "movflags", "+use_metadata_tags", true);
    return s;
}

std::optional<ResolvedOutput> resolveOutput(const EncodeSettings &settings,
                                            const std::string &fileName, QString *error)
{
    // Callers may pass no error string; the scratch one lets every failure below write its message
    // without a null test.
    QString scratch;
    if (!error)
        error = &scratch;
    ResolvedOutput r;
    // A muxer asked for by name is that muxer, never one the file name suggests instead.
    if (!settings.muxer.empty() && !av_guess_format(settings.muxer.c_str(), nullptr, nullptr)) {
        *error = QStringLiteral("no muxer named \"%1\"").arg(qs(settings.muxer));
        return std::nullopt;
    }
    r.muxer = av_guess_format(settings.muxer.empty() ? nullptr : settings.muxer.c_str(),
                              fileName.c_str(), nullptr);
    if (!r.muxer) {
        *error = QStringLiteral("no output format fits \"%1\"").arg(qs(fileName));
        return std::nullopt;
    }
    // Finds the encoder for one kind of stream: the named one, else the default for the muxer's
    // codec. It returns true with *out still null when the stream is copied or the format has no
    // default codec of that kind, so a null encoder is a valid result that the steps below must
    // test for. False means that the message has been written.
    const auto pick
        = [&](const EncoderChoice &choice, AVCodecID fallback, const AVCodec **out) -> bool {
        if (choice.copy)
            return true;
        const std::string &name = choice.name;
        if (!name.empty()) {
            *out = avcodec_find_encoder_by_name(name.c_str());
            if (!*out) {
                *error = QStringLiteral("no encoder named \"%1\"").arg(qs(name));
                return false;
            }
            return true;
        }
        if (fallback == AV_CODEC_ID_NONE)
            return true;
        *out = avcodec_find_encoder(fallback);
        if (!*out) {
            *error = QStringLiteral("no encoder for the format's default codec");
            return false;
        }
        return true;
    };
    r.videoCopy = settings.video.copy;
    r.audioCopy = settings.audio.copy;
    if (!pick(settings.video,
              av_guess_codec(r.muxer, nullptr, fileName.c_str(), nullptr, AVMEDIA_TYPE_VIDEO),
              &r.videoEncoder))
        return std::nullopt;
    // With noAudio the audio encoder stays null, and the type check, the value check and the
    // search for unused options all pass over it.
    if (!settings.noAudio
        && !pick(settings.audio,
                 av_guess_codec(r.muxer, nullptr, fileName.c_str(), nullptr, AVMEDIA_TYPE_AUDIO),
                 &r.audioEncoder))
        return std::nullopt;
    if (r.videoCopy) {
        *error = QStringLiteral("video stream copy cannot carry the stamp");
        return std::nullopt;
    }
    // A lookup by name finds encoders of any kind, so an audio encoder such as "aac" named for the
    // video gets as far as this test.
    if (r.videoEncoder && r.videoEncoder->type != AVMEDIA_TYPE_VIDEO) {
        *error = QStringLiteral("\"%1\" is not a video encoder")
                     .arg(QString::fromLatin1(r.videoEncoder->name));
        return std::nullopt;
    }
    if (r.audioEncoder && r.audioEncoder->type != AVMEDIA_TYPE_AUDIO) {
        *error = QStringLiteral("\"%1\" is not an audio encoder")
                     .arg(QString::fromLatin1(r.audioEncoder->name));
        return std::nullopt;
    }
    if (r.videoEncoder && !checkCodecValues(r.videoEncoder, AVMEDIA_TYPE_VIDEO, settings, error))
        return std::nullopt;
    if (r.audioEncoder && !checkCodecValues(r.audioEncoder, AVMEDIA_TYPE_AUDIO, settings, error))
        return std::nullopt;

    // Options no stream takes are passed over with a note, as the tool warns about them.
    for (const auto &[key, value] : settings.codecOptions) {
        bool used = false;
        for (auto [codec, type] : {std::pair{r.videoEncoder, AVMEDIA_TYPE_VIDEO},
                                   std::pair{r.audioEncoder, AVMEDIA_TYPE_AUDIO}}) {
            if (!codec)
                continue;
            // Each option is tried alone: if the stream's filter lets it through, the dictionary
            // has an entry. This relies on a default EncodeSettings having no positive
            // encoderThreads, which would add a "threads" entry and make every option look used.
            EncodeSettings one;
            one.codecOptions = {{key, value}};
            if (av_dict_count(codecOptionsForStream(one, codec, type).get()) > 0)
                used = true;
        }
        if (!used && !findFormatOption(key))
            r.notes.push_back("codec option -" + key + " is not used by any stream");
    }

    // Muxer option values.
    av::FormatOutputPtr probe;
    // As with the codec context, a probe that cannot be allocated skips the check and does not
    // refuse the output.
    if (avformat_alloc_output_context2(probe.slot(), r.muxer, nullptr, nullptr) < 0)
        probe.reset();
    if (probe) {
        av::DictionaryPtr fo = formatOptionsForMuxer(settings);
        // The child search lets the dictionary reach the muxer's private options as well as the
        // generic format ones. Keys that neither has remain in the dictionary and do not fail the
        // call.
        const int rc = av_opt_set_dict2(probe.get(), fo.slot(), AV_OPT_SEARCH_CHILDREN);
        if (rc < 0) {
            *error = QStringLiteral("invalid muxer option value: %1").arg(qs(av::errorText(rc)));
            return std::nullopt;
        }
    }

    // The chain must at least parse and name filters that exist.
    const std::string chain = settings.filterChain();
    if (!chain.empty()) {
        av::FilterGraphPtr graph(avfilter_graph_alloc());
        av::FilterInOutPtr in;
        av::FilterInOutPtr out;
        // Parsing creates the filters and reads their arguments, and hands the unconnected ends to
        // in and out, whose handles free them. The graph is not configured, so whether the filters
        // accept the real picture format is not tested here.
        const int rc = avfilter_graph_parse2(graph.get(), chain.c_str(), in.slot(), out.slot());
        if (rc < 0) {
            *error = QStringLiteral("invalid filter chain \"%1\": %2")
                         .arg(qs(chain), qs(av::errorText(rc)));
            return std::nullopt;
        }
    }
    return r;
}

av::DictionaryPtr codecOptionsForStream(const EncodeSettings &settings, const AVCodec *encoder,
                                        AVMediaType type)
{
    // av_opt_find returns an option only if it carries all of these flags, so a video stream is
    // not given a generic option that is meant for audio alone. For any other stream type prefix
    // stays 0, which no non-empty key starts with, and the prefix rule below never applies.
    int flags = AV_OPT_FLAG_ENCODING_PARAM;
    char prefix = 0;
    if (type == AVMEDIA_TYPE_VIDEO) {
        prefix = 'v';
        flags |= AV_OPT_FLAG_VIDEO_PARAM;
    } else if (type == AVMEDIA_TYPE_AUDIO) {
        prefix = 'a';
        flags |= AV_OPT_FLAG_AUDIO_PARAM;
    } else if (type == AVMEDIA_TYPE_SUBTITLE) {
        prefix = 's';
        flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
    }
    const AVClass *cc = avcodec_get_class();
    av::DictionaryPtr out;
    for (const auto &[fullKey, value] : settings.codecOptions) {
        auto [key, spec] = splitSpecifier(fullKey);
        if (!spec.empty() && !specifierMatches(spec, type))
            continue;
        // libx264 spells it with a hyphen; the settings use the libvpx spelling.
        if (encoder && key == "rc_lookahead" && std::strcmp(encoder->name, "libx264") == 0)
            key = "rc-lookahead";
        // The key must have its final spelling by now, because the private options are searched
        // with it. With no encoder, every key whose specifier fits is kept as it is. The prefix is
        // dropped only when the whole key is unknown: for video, "vprofile" goes out as "profile"
        // if only the latter exists. Two settings that end up under one key leave the later value.
        const AVClass *priv = encoder ? encoder->priv_class : nullptr;
        if (av_opt_find(&cc, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) || !encoder
            || (priv && av_opt_find(&priv, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ)))
            av_dict_set(out.slot(), key.c_str(), value.c_str(), 0);
        else if (!key.empty() && key[0] == prefix
                 && av_opt_find(&cc, key.c_str() + 1, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ))
            av_dict_set(out.slot(), key.c_str() + 1, value.c_str(), 0);
    }
    // Set last, so a positive thread count replaces a "threads" value from codecOptions.
    if (settings.encoderThreads > 0)
        av_dict_set_int(out.slot(), "threads", settings.encoderThreads, 0);
    return out;
}

av::DictionaryPtr formatOptionsForMuxer(const EncodeSettings &settings)
{
    av::DictionaryPtr out;
    for (const auto &[key, value] : settings.formatOptions)
        av_dict_set(out.slot(), key.c_str(), value.c_str(), 0);
    // A negative value means not set, while 0 is passed on. The option counts in microseconds: 0.5
    // seconds becomes 500000. It replaces a "preload" among the format options.
    if (settings.muxPreloadSeconds >= 0)
        av_dict_set_int(out.slot(), "preload",
                        static_cast<int64_t>(settings.muxPreloadSeconds * 1e6), 0);
    return out;
}

} // namespace marvane
