/*
 * Reads the recording date from the head of a camera's side file; two-byte fields have the high
 * byte first.
 */
#include "media/moi_reader.h"

#include "base/regularfile.h"

namespace marvane {

namespace {
constexpr int kMoiHeadSize = 14;
}

std::optional<DateParts> parseMoi(const QByteArray &head)
{
    if (head.size() < kMoiHeadSize)
        return std::nullopt;
    // Plain char may be signed, which would make bytes above 0x7F negative.
    const auto byte = [&head](int i) { return int(static_cast<unsigned char>(head[i])); };
    DateParts parts;
    parts.year = byte(6) << 8 | byte(7);
    parts.month = byte(8);
    parts.day = byte(9);
    parts.hour = byte(10);
    parts.minute = byte(11);
    // Seconds are stored in milliseconds: 0x59 0xD8 is 23000, so 23. The largest value gives 65,
    // which the calendar check must catch.
    parts.second = (byte(12) << 8 | byte(13)) / 1000;
    return parts;
}

std::optional<DateParts> readMoi(const QString &moiPath)
{
    const std::optional<QByteArray> data = readSmallRegularFile(moiPath, kMaxMoiBytes);
    if (!data)
        return std::nullopt;
    return parseMoi(data->left(kMoiHeadSize));
}

} // namespace marvane
