#pragma once
// The AVCHD date-time record ("MDPM") in the unregistered user-data message of the first video key
// frame. Any thread; one call per file. A file that cannot be opened, has no video stream, or
// whose first key frame holds no record gives nothing. The fields are returned as stored; the
// caller checks that they form a calendar date.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>

#include "base/datetime.h"

struct AVFormatContext;

namespace marvane {

// The camera's time zone, held in the first data byte of the date tag. The camera's clock, and so
// the recorded date and time, runs on the zone's offset plus the daylight-saving hour when that is
// on: cameras set the zone (a region, always its standard offset) and summer time as two separate
// choices, and only the second moves the clock.
struct CameraZone
{
    int offsetMinutes = 0; // the zone's standard offset from UTC, east positive
    bool dst = false;
    int clockOffsetMinutes() const { return offsetMinutes + (dst ? 60 : 0); }
    friend bool operator==(const CameraZone &, const CameraZone &) = default;
};

// 0x40 daylight saving, 0x20 west of UTC, (b >> 1) & 0x0F hours, 0x01 an added half hour; 0x80
// carries nothing. Offsets no zone has (beyond -12:00 or +14:00, as an unset 0xFF gives) are no
// zone.
std::optional<CameraZone> decodeMdpmZone(uint8_t b);

struct MdpmRecord
{
    DateParts date; // the camera's local date and time
    std::optional<CameraZone> zone;
};

// Looks for the record in the first 2560 byte positions of one packet and decodes its date
// (tag 0x18) and time (tag 0x19) tags. Never reads outside [data, data + size).
std::optional<MdpmRecord> parseMdpm(const uint8_t *data, size_t size);

// Reads packets of an open file (positioned at its start) up to the first key-frame packet of its
// first video stream and parses that packet.
std::optional<MdpmRecord> readMdpm(AVFormatContext *input);
// Opens the file itself.
std::optional<MdpmRecord> readMdpm(const QString &path);

} // namespace marvane
