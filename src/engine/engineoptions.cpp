/*
 * Turns option text in the ffmpeg tool's syntax into EncodeSettings. The text is split into words,
 * and parse() walks them: names in kTable set fields through tableOption(), other names are looked
 * up among the libraries' AVOptions and kept as key and value. The presets of -target wait in
 * lists of their own and are merged last, so explicit options win over them. Bad values end the
 * parse with an error, while unknown options only leave a note. outputSettings() then lays the
 * task's own metadata on top.
 */
#include "engine/engineoptions.h"

#include <cstdlib>
#include <cstring>
#include <limits>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/optionlookup.h"

namespace marvane {

using namespace engine;

namespace {

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// Reads through strtod and accepts whole numbers only: "48000" and "4.8e4" both give 48000, while
// "12.5", "12k" and an empty text are refused. On failure *value is left as it was.
bool parseInt(const std::string &text, int *value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // Out of range (or NaN), the conversion to int would be undefined.
    if (*end != '\0'
        || !(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
        || d != static_cast<int>(d))
        return false;
    *value = static_cast<int>(d);
    return true;
}

// av_dict_set with the tool's rule for flags: "+x"/"-x" adds to the value given before.
void setEntry(std::vector<OptionEntry> &list, const std::string &key, const std::string &value,
              bool append)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first != key)
            continue;
        if (append) {
            // With "+a" stored, a further "+b" makes "+a+b", and the entry keeps its place in the
            // list.
            it->second += value;
            return;
        }
        // A replaced key moves to the end, so the list keeps the order of the last settings, which
        // is the order the libraries receive: g, b:v and then g again gives b:v, g.
        list.erase(it);
        break;
    }
    list.emplace_back(key, value);
}

// The counterpart of setEntry for presets: a value already in the list stays, and the new one is
// dropped.
void setIfAbsent(std::vector<OptionEntry> &list, const std::string &key, const std::string &value)
{
    for (const auto &e : list)
        if (e.first == key)
            return;
    list.emplace_back(key, value);
}

struct Parser
{
    EncodeSettings s;
    // Whether -f names a muxer (true) or a demuxer (false).
    bool output = true;
    // What -target asks for, kept apart from s.codecOptions and s.formatOptions until all words
    // are read.
    std::vector<OptionEntry> presetCodec;
    std::vector<OptionEntry> presetFormat;

    bool generic(const std::string &name, const std::string &value, QString *error);
    bool target(const std::string &value, QString *error);
    bool tableOption(const std::string &base, const std::string &spec, const std::string &value,
                     QString *error);
};

// Takes an option that kTable lacks. One name can be both a codec and a muxer option and is then
// stored in both lists. False means that no library knows the name; the caller decides what
// happens to the word after it.
bool Parser::generic(const std::string &name, const std::string &value, QString *)
{
    const auto [base, spec] = splitSpecifier(name);
    bool consumed = false;
    if (const AVOption *o = findCodecOption(base)) {
        // For a flags option a leading sign adds to the earlier value: "-flags +ilme -flags
        // +ildct" ends as "+ilme+ildct". A value without a sign starts over.
        const bool append = o->type == AV_OPT_TYPE_FLAGS && !value.empty()
                            && (value[0] == '+' || value[0] == '-');
        setEntry(s.codecOptions, name, value, append);
        consumed = true;
    }
    // Looked up by the full name, specifier included, where the codec lookup above uses the base
    // alone.
    if (const AVOption *o = findFormatOption(name)) {
        const bool append = o->type == AV_OPT_TYPE_FLAGS && !value.empty()
                            && (value[0] == '+' || value[0] == '-');
        setEntry(s.formatOptions, name, value, append);
        consumed = true;
    }
    // Only asked when neither list took the option, so a name the scaler shares with a codec or
    // muxer gives no note.
    if (!consumed && findScalerOption(base)) {
        s.notes.push_back("option -" + name + " (a scaler option) is not used by this engine");
        consumed = true;
    }
    return consumed;
}

// Expands a disc target such as "pal-dvd" into size, rate, codecs and options. Fields of s are set
// at once, so a -s or -r before -target is overwritten and one after it wins. Codec and muxer
// options go to the preset lists, where an explicit option wins wherever it stands.
bool Parser::target(const std::string &value, QString *error)
{
    enum { Pal, Ntsc, Film } norm;
    std::string kind;
    // rfind at position 0 tests the prefix only: "pal-dvd" leaves "dvd" as the kind.
    if (value.rfind("pal-", 0) == 0) {
        norm = Pal;
        kind = value.substr(4);
    } else if (value.rfind("ntsc-", 0) == 0) {
        norm = Ntsc;
        kind = value.substr(5);
    } else if (value.rfind("film-", 0) == 0) {
        norm = Film;
        kind = value.substr(5);
    } else {
        *error = QStringLiteral("unknown target \"%1\"").arg(qs(value));
        return false;
    }
    // Indexed by norm, so the order has to match the enum: Pal 25, Ntsc 30000/1001, Film
    // 24000/1001.
    static const AVRational rates[] = {{25, 1}, {30000, 1001}, {24000, 1001}};
    // Film differs from Ntsc in its rate alone: "film-dvd" gets 720x480 and a g of 18 as
    // "ntsc-dvd" does.
    const bool pal = norm == Pal;
    // Checked before the first field is set, so a refused target changes nothing in s.
    if (kind != "vcd" && kind != "svcd" && kind != "dvd") {
        *error = QStringLiteral("unsupported target \"%1\"").arg(qs(value));
        return false;
    }
    s.target = value;
    s.frameRate = rates[norm];
    s.videoCodec = kind == "vcd" ? "mpeg1video" : "mpeg2video";
    s.audioCodec = kind == "dvd" ? "ac3" : "mp2";
    // The three kinds are also the names of FFmpeg's muxers for them.
    s.format = kind;
    const std::string gop = pal ? "15" : "18";
    if (kind == "vcd") {
        s.width = 352;
        s.height = pal ? 288 : 240;
        setIfAbsent(presetCodec, "g", gop);
        setIfAbsent(presetCodec, "b:v", "1150000");
        setIfAbsent(presetCodec, "maxrate:v", "1150000");
        setIfAbsent(presetCodec, "minrate:v", "1150000");
        setIfAbsent(presetCodec, "bufsize:v", "327680");
        setIfAbsent(presetCodec, "b:a", "224000");
        s.sampleRate = 44100;
        s.channels = 2;
        setIfAbsent(presetFormat, "packetsize", "2324");
        setIfAbsent(presetFormat, "muxrate", "1411200");
        // 39600 / 90000.0 = 0.44 seconds. The divisor has to be floating point; in integers the
        // result would be 0.
        s.muxPreloadSeconds = (36000 + 3 * 1200) / 90000.0;
    } else if (kind == "svcd") {
        s.width = 480;
        s.height = pal ? 576 : 480;
        s.pixelFormat = AV_PIX_FMT_YUV420P;
        setIfAbsent(presetCodec, "g", gop);
        setIfAbsent(presetCodec, "b:v", "2040000");
        setIfAbsent(presetCodec, "maxrate:v", "2516000");
        setIfAbsent(presetCodec, "minrate:v", "0");
        setIfAbsent(presetCodec, "bufsize:v", "1835008");
        setIfAbsent(presetCodec, "scan_offset", "1");
        setIfAbsent(presetCodec, "b:a", "224000");
        s.sampleRate = 44100;
        setIfAbsent(presetFormat, "packetsize", "2324");
    } else {
        s.width = 720;
        s.height = pal ? 576 : 480;
        s.pixelFormat = AV_PIX_FMT_YUV420P;
        setIfAbsent(presetCodec, "g", gop);
        setIfAbsent(presetCodec, "b:v", "6000000");
        setIfAbsent(presetCodec, "maxrate:v", "9000000");
        setIfAbsent(presetCodec, "minrate:v", "0");
        setIfAbsent(presetCodec, "bufsize:v", "1835008");
        setIfAbsent(presetFormat, "packetsize", "2048");
        setIfAbsent(presetFormat, "muxrate", "10080000");
        setIfAbsent(presetCodec, "b:a", "448000");
        s.sampleRate = 48000;
    }
    return true;
}

// Checks and stores the value of one kTable option. The specifier arrives split off, so "-c:v"
// comes as base "c" and spec "v". A value that fails its check sets *error, returns false and ends
// the whole parse.
bool Parser::tableOption(const std::string &base, const std::string &spec, const std::string &value,
                         QString *error)
{
    // Returns false so that a branch can fail in one statement. All three texts go into a single
    // arg() call, which fills the places in one pass: a "%2" inside the user's value stays as
    // typed.
    const auto bad = [&](const char *what) {
        *error = QStringLiteral("invalid value \"%1\" for option -%2 (%3)")
                     .arg(qs(value), qs(base + (spec.empty() ? "" : ":" + spec)),
                          QString::fromLatin1(what));
        return false;
    };
    if (base == "metadata") {
        // Global metadata only ("key=value"); stream and chapter metadata are not needed here.
        const size_t eq = value.find('=');
        if (!spec.empty() && spec != "g")
            return bad("only global metadata is supported");
        // Only the first '=' separates: "comment=a=b" stores "a=b" under "comment". An empty key
        // is refused, an empty value is kept.
        if (eq == std::string::npos || eq == 0)
            return bad("not key=value");
        setEntry(s.metadata, value.substr(0, eq), value.substr(eq + 1), false);
    } else if (base == "f") {
        if (output ? !av_guess_format(value.c_str(), nullptr, nullptr)
                   : !av_find_input_format(value.c_str()))
            return bad("no such format");
        s.format = value;
    } else if (base == "target") {
        return target(value, error);
    } else if (base == "b") {
        // "-b:a 192k" is stored under "b:a", while a bare "-b 1M" becomes "b:v" and leaves a note.
        std::string key = "b:" + (spec.empty() ? std::string("v") : spec);
        if (spec.empty())
            s.notes.push_back("option -b without a stream specifier taken as -b:v");
        setEntry(s.codecOptions, key, value, false);
    } else if (base == "c" || base == "codec" || base == "vcodec" || base == "acodec") {
        const bool video = base == "vcodec" || spec == "v" || spec == "v:0" || spec.empty();
        const bool audio = base == "acodec" || spec == "a" || spec == "a:0" || spec.empty();
        // "copy" is no encoder's name, so it has to bypass the lookup.
        if (value != "copy" && !avcodec_find_encoder_by_name(value.c_str()))
            return bad("no such encoder");
        // The second test is needed because "-acodec" has an empty specifier, which sets video as
        // well. A plain "-c" passes both tests and sets both codecs.
        if (video && base != "acodec")
            s.videoCodec = value;
        if (audio && base != "vcodec")
            s.audioCodec = value;
    } else if (base == "r") {
        AVRational r;
        // Accepts fractions such as "30000/1001" and FFmpeg's names such as "ntsc"; the sign
        // checks keep a zero or negative rate out of the settings.
        if (av_parse_video_rate(&r, value.c_str()) < 0 || r.num <= 0 || r.den <= 0)
            return bad("not a frame rate");
        s.frameRate = r;
    } else if (base == "s") {
        int w = 0, h = 0;
        if (av_parse_video_size(&w, &h, value.c_str()) < 0)
            return bad("not a frame size");
        s.width = w;
        s.height = h;
    } else if (base == "aspect") {
        AVRational q{0, 0};
        // "16:9" gives 16/9. The 255 limits both terms, so a ratio that doesn't fit is
        // approximated.
        if (av_parse_ratio(&q, value.c_str(), 255, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0)
            return bad("not an aspect ratio");
        s.aspect = q;
    } else if (base == "vf" || (base == "filter" && (spec == "v" || spec == "v:0"))) {
        // Stored as one text and not parsed here; a second -vf replaces the whole chain.
        s.videoFilters = value;
    } else if (base == "ar") {
        int v = 0;
        if (!parseInt(value, &v) || v <= 0)
            return bad("not a sample rate");
        s.sampleRate = v;
    } else if (base == "ac") {
        int v = 0;
        if (!parseInt(value, &v) || v <= 0 || v > 64)
            return bad("not a channel count");
        s.channels = v;
    } else if (base == "pix_fmt") {
        const AVPixelFormat f = av_get_pix_fmt(value.c_str());
        if (f == AV_PIX_FMT_NONE)
            return bad("no such pixel format");
        s.pixelFormat = f;
    } else if (base == "top") {
        int v = 0;
        if (!parseInt(value, &v) || v < -1 || v > 1)
            return bad("must be -1, 0 or 1");
        s.topFieldFirst = v;
    } else if (base == "max_muxing_queue_size") {
        int v = 0;
        if (!parseInt(value, &v) || v <= 0)
            return bad("not a packet count");
        s.maxMuxingQueueSize = v;
    }
    return true;
}

// Tool-level options and whether they take a value.
struct TableEntry
{
    const char *name;
    bool takesValue;
};
// parse() looks here before it asks the libraries, so an entry hides an AVOption of the same name.
// takesValue decides whether the next word is consumed. An entry that takes a value also needs its
// branch in tableOption(), or it is accepted without effect.
constexpr TableEntry kTable[] = {
    {"f", true},
    {"target", true},
    {"b", true},
    {"c", true},
    {"codec", true},
    {"vcodec", true},
    {"acodec", true},
    {"r", true},
    {"s", true},
    {"aspect", true},
    {"vf", true},
    {"filter", true},
    {"ar", true},
    {"ac", true},
    {"pix_fmt", true},
    {"top", true},
    {"max_muxing_queue_size", true},
    {"metadata", true},
    {"copyts", false},
    {"an", false},
    {"sn", false},
    {"y", false},
    {"deinterlace", false},
};

// Takes the name without its specifier, so "c:v" is found under "c". Null sends the option on to
// the AVOption lookup.
const TableEntry *findTable(const std::string &base)
{
    for (const auto &e : kTable)
        if (base == e.name)
            return &e;
    return nullptr;
}

// Used only after an unknown option, to guess whether the next word belongs to it. "5", "-1" and
// "-.5" count as values; "-an" and a lone "-" do not.
bool looksLikeValue(const std::string &word)
{
    if (word.empty() || word[0] != '-')
        return true;
    return word.size() > 1 && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

std::optional<EncodeSettings> parse(const QString &text, bool output, QString *error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    const auto words = splitOptionText(text, error);
    if (!words)
        return std::nullopt;
    Parser p;
    p.output = output;
    for (size_t i = 0; i < words->size(); ++i) {
        const std::string &word = (*words)[i];
        // A lone "-" or a word without a dash, such as a file name, can't start an option and ends
        // the parse.
        if (word.size() < 2 || word[0] != '-') {
            *error = QStringLiteral("unexpected word \"%1\" where an option was expected")
                         .arg(qs(word));
            return std::nullopt;
        }
        const std::string name = word.substr(1);
        const auto [base, spec] = splitSpecifier(name);
        const bool hasNext = i + 1 < words->size();
        if (const TableEntry *t = findTable(base)) {
            if (base == "deinterlace") {
                // Gone from FFmpeg 5.1; a yadif step in the chain does its work.
                p.s.deinterlace = true;
                p.s.notes.push_back("option -deinterlace is gone from FFmpeg; a yadif step "
                                    "deinterlaces instead");
                continue;
            }
            if (!t->takesValue) {
                if (base == "copyts")
                    p.s.copyTimestamps = true;
                else if (base == "an")
                    p.s.noAudio = true;
                else if (base == "sn")
                    p.s.noSubtitles = true;
                continue;
            }
            if (!hasNext) {
                *error = QStringLiteral("option -%1 lacks its value").arg(qs(name));
                return std::nullopt;
            }
            // The next word is taken even when it starts with a dash, which is how "-top -1"
            // works.
            if (!p.tableOption(base, spec, (*words)[++i], error))
                return std::nullopt;
            continue;
        }
        if (!hasNext) {
            // For a last word, a known option is an error since it needs a value, while an unknown
            // one only leaves a note.
            if (findCodecOption(base) || findFormatOption(name)) {
                *error = QStringLiteral("option -%1 lacks its value").arg(qs(name));
                return std::nullopt;
            }
            p.s.notes.push_back("unrecognized option -" + name + " passed over");
            continue;
        }
        if (!p.generic(name, (*words)[i + 1], error)) {
            // The tool stops here; we pass the option over (with what looks like its value).
            p.s.notes.push_back("unrecognized option -" + name + " passed over");
            // "-foo bar -an" skips both "-foo" and "bar"; in "-foo -an" the second word is kept
            // and read as an option.
            if (looksLikeValue((*words)[i + 1]))
                ++i;
            continue;
        }
        ++i;
    }
    // Merged only now, so "-target pal-dvd -b:v 4000000" keeps 4000000 in either order, while
    // options the text didn't give take the target's values.
    for (const auto &[k, v] : p.presetCodec)
        setIfAbsent(p.s.codecOptions, k, v);
    for (const auto &[k, v] : p.presetFormat)
        setIfAbsent(p.s.formatOptions, k, v);
    // The move is spelled out because returning a member of a local would copy it.
    return std::move(p.s);
}

} // namespace

// The task's metadata goes in after the parse and so replaces a -metadata of the same key in the
// option text.
std::optional<EncodeSettings> outputSettings(const OutputOptions &output, QString *error)
{
    std::optional<EncodeSettings> s = parseOutputOptions(output.options, error);
    if (!s)
        return std::nullopt;
    for (const MetadataEntry &m : output.metadata)
        setEntry(s->metadata, m.key.toStdString(), m.value.toStdString(), false);
    // Appended, so the user's own flags survive: "+faststart" becomes
    // "+faststart+use_metadata_tags".
    if (output.metadataAsTags)
        setEntry(s->formatOptions, "movflags", "+use_metadata_tags", true);
    return s;
}

// Matches the key "threads" exactly, so "threads:v" is not counted. A value that isn't a number,
// such as "auto", reads as 0, the same answer as when the option is absent.
int EncodeSettings::threadsAsked() const
{
    for (const auto &[key, value] : codecOptions)
        if (key == "threads")
            return std::atoi(value.c_str());
    return 0;
}

// Deinterlacing goes first because the filter needs the two fields' lines as they were, before a
// scale step mixes them. With -deinterlace and "scale=720:480" the chain is
// "yadif=0:-1:0,scale=720:480"; with neither it is empty.
std::string EncodeSettings::filterChain() const
{
    std::string chain;
    if (deinterlace)
        chain = "yadif=0:-1:0";
    if (!videoFilters.empty()) {
        if (!chain.empty())
            chain += ',';
        chain += videoFilters;
    }
    return chain;
}

// Splits at blanks outside double quotes. Quotes may open in mid-word and are dropped: vf="a b"
// gives the single word vf=a b. There is no escape for a quote itself. Working on UTF-8 bytes is
// sound because the separators are ASCII and don't occur inside a longer sequence.
std::optional<std::vector<std::string>> splitOptionText(const QString &text, QString *error)
{
    std::vector<std::string> words;
    const std::string t = text.toStdString();
    std::string cur;
    bool inWord = false;
    bool quoted = false;
    for (char c : t) {
        if (c == '"') {
            quoted = !quoted;
            // Marks a word even when nothing stands between the quotes, so "" yields an empty word
            // that can serve as a value.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            // Only a word in progress is stored, so runs of blanks and leading ones add no empty
            // words.
            if (inWord)
                words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted) {
        if (error)
            *error = QStringLiteral("unbalanced double quote in the option text");
        return std::nullopt;
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words.push_back(cur);
    return words;
}

std::optional<EncodeSettings> parseOutputOptions(const QString &text, QString *error)
{
    return parse(text, true, error);
}

} // namespace marvane
