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

// Looks for the record in the first 2560 byte positions of one packet and decodes its date
// (tag 0x18) and time (tag 0x19) tags. Never reads outside [data, data + size).
std::optional<DateParts> parseMdpm(const uint8_t *data, size_t size);

// Reads packets of an open file (positioned at its start) up to the first key-frame packet of its
// first video stream and parses that packet.
std::optional<DateParts> readMdpm(AVFormatContext *input);
// Opens the file itself.
std::optional<DateParts> readMdpm(const QString &path);

} // namespace marvane
