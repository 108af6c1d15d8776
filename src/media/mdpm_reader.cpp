/*
 * Finds the camera's date record in an AVCHD stream. One readMdpm opens the file and hands it to
 * the other, which reads packets up to the first key frame of the first video stream. parseMdpm
 * then searches that packet for the marker and walks the tagged five-byte entries behind it, with
 * decodeMdpmZone reading the zone byte. An input passed in is read forward and not rewound, so the
 * packets taken here are gone for its next user.
 */
#include "media/mdpm_reader.h"

#include <algorithm>
#include <cstring>

#include "av/libav_handles.h"
#include "base/nativename.h"
#include "base/regularfile.h"

namespace marvane {

namespace {

constexpr uint8_t kPattern[20] = {0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11, 0xD9, 0x8C, 0xD6,
                                  0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66, 'M',  'D',  'P',  'M'};
constexpr size_t kSearchPositions = 2560;

// The high four bits are the tens: 0x15 gives 15. Digits above 9 are not refused: 0xFF gives 165,
// which is left to the caller's calendar check.
int bcd(uint8_t b)
{
    return (b & 0x0F) + (b >> 4) * 10;
}

} // namespace

std::optional<CameraZone> decodeMdpmZone(uint8_t b)
{
    // 0x13 gives 9 hours and the half hour, so 570 minutes east; 0x33 is the same to the west.
    const int minutes = ((b >> 1) & 0x0F) * 60 + ((b & 0x01) ? 30 : 0);
    const bool west = (b & 0x20) != 0;
    if (minutes > (west ? 12 * 60 : 14 * 60))
        return std::nullopt;
    return CameraZone{west ? -minutes : minutes, (b & 0x40) != 0};
}

std::optional<MdpmRecord> parseMdpm(const uint8_t *data, size_t size)
{
    if (!data || size < sizeof kPattern)
        return std::nullopt;
    // The size check above keeps this subtraction from wrapping, and the limit leaves room for the
    // whole pattern at the last position tried.
    const size_t lastStart = std::min(kSearchPositions - 1, size - sizeof kPattern);
    size_t found = size;
    for (size_t pos = 0; pos <= lastStart; ++pos) {
        if (std::memcmp(data + pos, kPattern, sizeof kPattern) == 0) {
            found = pos;
            break;
        }
    }
    if (found == size)
        return std::nullopt;

    size_t p = found + sizeof kPattern;
    if (p >= size)
        return std::nullopt;
    const int count = data[p++];
    std::optional<int> year, month, day, hour, minute, second;
    std::optional<CameraZone> zone;
    for (int i = 0; i < count; ++i) {
        // A record cut short ends the walk but keeps the tags decoded so far.
        if (p + 5 > size)
            break;
        const uint8_t tag = data[p];
        uint8_t d1 = data[p + 1], d2 = data[p + 2], d3 = data[p + 3], d4 = data[p + 4];
        p += 5;
        // An emulation-prevention byte 03 after two zero bytes is no data: drop it and take the
        // next byte in its place.
        if (d1 == 0 && d2 == 0 && d3 == 3) {
            if (p >= size)
                break;
            // 00 00 03 15 followed by 07 becomes 00 00 15 07. The entry took six bytes, so p moves
            // one further to stay on the next tag.
            d3 = d4;
            d4 = data[p++];
        } else if (d2 == 0 && d3 == 0 && d4 == 3) {
            if (p >= size)
                break;
            d4 = data[p++];
        }
        // The first tag of each kind wins. The year comes in two halves: 0x20 and 0x15 give 20 *
        // 100 + 15 = 2015.
        if (tag == 0x18 && !year) {
            zone = decodeMdpmZone(d1);
            year = bcd(d2) * 100 + bcd(d3);
            month = bcd(d4);
        } else if (tag == 0x19 && !day) {
            day = bcd(d1);
            hour = bcd(d2);
            minute = bcd(d3);
            second = bcd(d4);
        }
    }
    // The month is set together with the year, and the time together with the day, so these two
    // tests cover all six values read below.
    if (!year || !day)
        return std::nullopt;
    MdpmRecord record;
    record.date.year = *year;
    record.date.month = *month;
    record.date.day = *day;
    record.date.hour = *hour;
    record.date.minute = *minute;
    record.date.second = *second;
    record.zone = zone;
    return record;
}

std::optional<MdpmRecord> readMdpm(AVFormatContext *input)
{
    if (!input)
        return std::nullopt;
    int video = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            video = int(i);
            break;
        }
    }
    if (video < 0)
        return std::nullopt;
    av::PacketPtr pkt = av::makePacket();
    if (!pkt)
        return std::nullopt;
    while (av_read_frame(input, pkt.get()) >= 0) {
        av::PacketUnref unref(pkt.get());
        if (pkt->stream_index != video || pkt->flags != AV_PKT_FLAG_KEY)
            continue;
        // A negative size becomes 0 instead of wrapping to a huge size_t, and parseMdpm then gives
        // nothing.
        return parseMdpm(pkt->data, size_t(std::max(pkt->size, 0)));
    }
    return std::nullopt;
}

std::optional<MdpmRecord> readMdpm(const QString &path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    const QByteArray native = fileNameBytes(path);
    av::FormatInputPtr input = av::openInput(native.constData());
    // Packets that libavformat reads while probing are buffered and returned again by
    // av_read_frame, so the first key frame is not lost.
    if (!input || avformat_find_stream_info(input.get(), nullptr) < 0)
        return std::nullopt;
    return readMdpm(input.get());
}

} // namespace marvane
