/*
 * Spells encode settings as ffmpeg command line options. toolOptionWords() builds the list, one
 * element per argument and with unset fields left out, and toolOptionText() joins that list into
 * one line, adding quotes where they are needed.
 */
#include "engine/tooloptions.h"

#include <sstream>

#include <QStringList>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace marvane {

namespace {

std::string ratio(AVRational r, char separator)
{
    return std::to_string(r.num) + separator + std::to_string(r.den);
}

std::string encoder(const EncoderChoice &choice)
{
    return choice.copy ? std::string("copy") : choice.name;
}

} // namespace

std::vector<std::string> toolOptionWords(const EncodeSettings &s)
{
    std::vector<std::string> w;
    const auto add = [&w](std::string option, std::string value) {
        w.push_back(std::move(option));
        w.push_back(std::move(value));
    };
    // An option and its value stay separate words, so a value with spaces needs no quoting in the
    // list.
    if (!s.muxer.empty())
        add("-f", s.muxer);
    if (s.video.copy || !s.video.name.empty())
        add("-c:v", encoder(s.video));
    if (s.audio.copy || !s.audio.name.empty())
        add("-c:a", encoder(s.audio));
    if (s.noAudio)
        w.push_back("-an");
    if (s.noSubtitles)
        w.push_back("-sn");
    if (s.copyTimestamps)
        w.push_back("-copyts");
    if (s.frameRate)
        add("-r", ratio(*s.frameRate, '/'));
    if (s.width > 0 && s.height > 0)
        add("-s", std::to_string(s.width) + 'x' + std::to_string(s.height));
    if (s.aspect)
        add("-aspect", ratio(*s.aspect, ':'));
    // A format that libavutil has no name for gives null, and the option is left out.
    if (s.pixelFormat != AV_PIX_FMT_NONE)
        if (const char *name = av_get_pix_fmt_name(s.pixelFormat))
            add("-pix_fmt", name);
    // 0 is a real value here, bottom field first; only a negative number means unset.
    if (s.topFieldFirst >= 0)
        add("-top", std::to_string(s.topFieldFirst));
    if (!s.videoFilters.empty())
        add("-vf", s.filterChain());
    if (s.sampleRate > 0)
        add("-ar", std::to_string(s.sampleRate));
    if (s.channels > 0)
        add("-ac", std::to_string(s.channels));
    if (s.encoderThreads > 0)
        add("-threads", std::to_string(s.encoderThreads));
    // The key is kept whole, so a specifier stays with it: "b:v" becomes "-b:v".
    for (const auto &[key, value] : s.codecOptions)
        add('-' + key, value);
    for (const auto &[key, value] : s.formatOptions)
        add('-' + key, value);
    if (s.muxPreloadSeconds >= 0) {
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
        std::ostringstream seconds;
        seconds << s.muxPreloadSeconds;
        add("-muxpreload", seconds.str());
    }
    add("-max_muxing_queue_size", std::to_string(s.maxMuxingQueueSize));
    // Every entry gets its own -metadata, with key and value in a single word such as title=Test.
    for (const auto &[key, value] : s.metadata)
        add("-metadata", key + '=' + value);
    return w;
}

QString toolOptionText(const EncodeSettings &settings)
{
    QStringList words;
    for (const std::string &word : toolOptionWords(settings)) {
        const QString w = QString::fromStdString(word);
        // An empty word is quoted too, as it would otherwise vanish between two spaces.
        words << (w.contains(QLatin1Char(' ')) || w.isEmpty()
                      ? QLatin1Char('"') + w + QLatin1Char('"')
                      : w);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace marvane
