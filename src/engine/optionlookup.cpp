/*
 * Splits ffmpeg-style option names such as "b:v" into name and specifier, tests a specifier
 * against a media type, and looks a bare name up among the muxer options.
 */
#include "engine/optionlookup.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace marvane::engine {

std::pair<std::string, std::string> splitSpecifier(const std::string &name)
{
    // Cuts at the first colon: "b:a:0" gives "b" and "a:0".
    const auto colon = name.find(':');
    if (colon == std::string::npos)
        return {name, {}};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

bool specifierMatches(const std::string &spec, AVMediaType type)
{
    if (spec.empty())
        return true;
    char kind = spec[0];
    if (kind == 'V')
        kind = 'v';
    const char want = type == AVMEDIA_TYPE_VIDEO      ? 'v'
                      : type == AVMEDIA_TYPE_AUDIO    ? 'a'
                      : type == AVMEDIA_TYPE_SUBTITLE ? 's'
                                                      : '?';
    if (kind >= '0' && kind <= '9')
        return false;
    if (kind != want)
        return false;
    if (spec.size() == 1)
        return true;
    // "v:0" matches; "v:1" and "v:00" do not.
    return spec[1] == ':' && spec.substr(2) == "0";
}

const AVOption *findFormatOption(const std::string &name)
{
    const AVClass *fc = avformat_get_class();
    const AVOption *o = av_opt_find(&fc, name.c_str(), nullptr, 0,
                                    AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
    // A constant with no flags is a named value of some option, not an option that can be set.
    if (o && o->flags == 0 && o->type == AV_OPT_TYPE_CONST)
        return nullptr;
    return o;
}

} // namespace marvane::engine
