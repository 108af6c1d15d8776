#pragma once
// The output formats: their stored names (settings files, schemes and the command line use
// them), which are discs, the extension of what they write, whether they hold a text track and
// whether x264 encodes them and whether they copy the source's picture and sound instead of
// encoding them. One table; every other file asks it. Plain constant data, callable from any
// thread.

#include <optional>

#include <QString>

namespace marvane {

// In the order of the options window's format buttons.
enum class OutputFormat {
    DvAvi,
    Vcd,
    Svcd,
    Dvd,
    Wmv,
    Flv,
    AviH264,
    Mov,
    Mp4Mpeg4,
    Mp4H264,
    M2ts,
    AviMpeg4,
    Webm,
    MkvOriginal,
    MovOriginal,
    Mp4Original,
};

// The disc standard a format targets; None for file formats.
enum class DiscKind { None, Vcd, Svcd, Dvd };

struct OutputFormatInfo
{
    OutputFormat format;
    const char *name; // stored name, e.g. "MP4(H264)"
    DiscKind disc;
    bool fixedBitRate;     // the format fixes the bit rate: the rate choices do not apply
    const char *extension; // of the written file, with its dot
    // A QuickTime container (MOV, MP4): it holds a mov_text track beside the picture, and the
    // metadata keys that phones write and galleries read.
    bool quickTime;
    // The picture is encoded by x264, whose threads are shared out between the tasks of a run.
    bool x264;
    // Copies the source's video and every audio stream packet for packet: nothing is decoded or
    // encoded, so no stamp is burned in; the recording time goes into a text track, chapters
    // and the dates instead. Every such format holds a text track.
    bool copiesOriginal;
};

inline constexpr OutputFormatInfo kOutputFormats[] = {
    {OutputFormat::DvAvi, "DV-AVI", DiscKind::None, true, ".avi", false, false, false},
    {OutputFormat::Vcd, "VCD", DiscKind::Vcd, true, ".mpeg", false, false, false},
    {OutputFormat::Svcd, "SVCD", DiscKind::Svcd, true, ".mpeg", false, false, false},
    {OutputFormat::Dvd, "DVD", DiscKind::Dvd, true, ".mpeg", false, false, false},
    {OutputFormat::Wmv, "WMV", DiscKind::None, false, ".wmv", false, false, false},
    {OutputFormat::Flv, "FLV", DiscKind::None, false, ".flv", false, true, false},
    {OutputFormat::AviH264, "AVI(H264)", DiscKind::None, false, ".avi", false, true, false},
    {OutputFormat::Mov, "MOV", DiscKind::None, false, ".mov", true, true, false},
    {OutputFormat::Mp4Mpeg4, "MP4(MPEG4)", DiscKind::None, false, ".mp4", true, false, false},
    {OutputFormat::Mp4H264, "MP4(H264)", DiscKind::None, false, ".mp4", true, true, false},
    {OutputFormat::M2ts, "M2TS", DiscKind::None, false, ".m2ts", false, true, false},
    {OutputFormat::AviMpeg4, "AVI(MPEG4)", DiscKind::None, false, ".avi", false, false, false},
    {OutputFormat::Webm, "WEBM", DiscKind::None, false, ".webm", false, false, false},
    {OutputFormat::MkvOriginal, "MKV(ORIGINAL)", DiscKind::None, true, ".mkv", false, false, true},
    {OutputFormat::MovOriginal, "MOV(ORIGINAL)", DiscKind::None, true, ".mov", true, false, true},
    {OutputFormat::Mp4Original, "MP4(ORIGINAL)", DiscKind::None, true, ".mp4", true, false, true},
};

const OutputFormatInfo &outputFormatInfo(OutputFormat format);
// The format of a stored name; names compare exactly unless told otherwise.
std::optional<OutputFormat> outputFormatNamed(const QString &name,
                                              Qt::CaseSensitivity cs = Qt::CaseSensitive);
QString outputFormatName(OutputFormat format);
// The format of a stored name (any letter case) copies the original picture.
bool copiesOriginal(const QString &formatName);

} // namespace marvane
