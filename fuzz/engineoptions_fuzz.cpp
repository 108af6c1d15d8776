// The option texts of output profiles, read with the ffmpeg tool's meaning and checked against the
// libraries the way the engine checks them before a task starts.

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/engineoptions.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    av_log_set_level(AV_LOG_QUIET);
    marvane::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace marvane;
    const QString text = fuzz::textOf(data, size);
    QString error;
    const std::optional<EncodeSettings> settings = parseOutputOptions(text, &error);
    if (!settings)
        return 0;
    (void)settings->filterChain();
    EncodeSettings withNotes = *settings;
    const auto output = resolveOutput(*settings, "out.mp4", &withNotes, &error);
    if (!output)
        return 0;
    (void)codecOptionsForStream(*settings, output->videoEncoder, AVMEDIA_TYPE_VIDEO);
    (void)codecOptionsForStream(*settings, output->audioEncoder, AVMEDIA_TYPE_AUDIO);
    (void)formatOptionsForMuxer(*settings);
    return 0;
}
