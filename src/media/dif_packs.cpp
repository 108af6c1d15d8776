/*
 * Walks a DV frame's 80-byte blocks for the recording date and time, and reads the audio pack at
 * one fixed offset. The walk keeps pointers to the packs found in two kinds of section, apart from
 * each other, and decodes only afterwards, so a date is never paired with the other section's
 * time.
 */
#include "media/dif_packs.h"

namespace marvane {

namespace {

constexpr size_t kBlockSize = 80;
constexpr int kSectionSubcode = 1;
constexpr int kSectionVaux = 2;

// 0x59 gives 59; a nibble above 9, as in 0x5A, gives no value.
std::optional<int> bcd(uint8_t b)
{
    const int hi = b >> 4, lo = b & 0x0F;
    if (hi > 9 || lo > 9)
        return std::nullopt;
    return hi * 10 + lo;
}

struct Packs
{
    const uint8_t *date = nullptr;
    const uint8_t *time = nullptr;
    bool complete() const { return date && time; }
};

bool allOnes(const uint8_t *pack)
{
    for (int i = 1; i < 5; ++i)
        if (pack[i] != 0xFF)
            return false;
    return true;
}

// The first filled pack of each kind wins; an all-ones one is skipped so that a later copy can
// still count.
void take(const uint8_t *pack, Packs &packs)
{
    if (allOnes(pack))
        return;
    if (pack[0] == 0x62 && !packs.date)
        packs.date = pack;
    else if (pack[0] == 0x63 && !packs.time)
        packs.time = pack;
}

} // namespace

std::optional<DateParts> readDifRecordingTime(const uint8_t *frame, size_t size)
{
    if (!frame)
        return std::nullopt;
    // The video auxiliary section is the camera's own record; the subcode copy is the fallback.
    Packs vaux, subcode;
    for (size_t off = 0; off + kBlockSize <= size && !vaux.complete(); off += kBlockSize) {
        const uint8_t *block = frame + off;
        const int section = block[0] >> 5;
        if (section == kSectionVaux) {
            // Fifteen 5-byte packs after a 3-byte header end at byte 78, inside the block.
            for (size_t i = 0; i < 15; ++i)
                take(block + 3 + 5 * i, vaux);
        } else if (section == kSectionSubcode && !subcode.complete()) {
            // Packs sit 3 bytes into each 8-byte group; the last ends at byte 51.
            for (size_t i = 0; i < 6; ++i)
                take(block + 3 + 8 * i + 3, subcode);
        }
    }
    const Packs &packs = vaux.complete() ? vaux : subcode;
    if (!packs.complete())
        return std::nullopt;
    // The masks drop the bits above the BCD digits, which would otherwise spoil the tens.
    const auto day = bcd(packs.date[2] & 0x3F), month = bcd(packs.date[3] & 0x1F),
               year = bcd(packs.date[4]);
    const auto second = bcd(packs.time[2] & 0x7F), minute = bcd(packs.time[3] & 0x7F),
               hour = bcd(packs.time[4] & 0x3F);
    if (!day || !month || !year || !second || !minute || !hour)
        return std::nullopt;
    DateParts parts{2000 + *year, *month, *day, *hour, *minute, *second, 0};
    if (!tryEncodeDateTime(parts))
        return std::nullopt;
    return parts;
}

std::optional<DifAudio> readDifAudio(const uint8_t *frame, size_t size)
{
    // The pack opens the first audio block of the fourth block row of the first DIF sequence.
    constexpr size_t kSourcePack = kBlockSize * 6 + kBlockSize * 16 * 3 + 3;
    if (!frame || size < kSourcePack + 5 || frame[kSourcePack] != 0x50)
        return std::nullopt;
    const uint8_t *pack = frame + kSourcePack;
    const int frequency = (pack[4] >> 3) & 0x07;
    const bool fiftyFields = (pack[3] & 0x20) != 0;
    // The fewest samples a frame holds, per rate: 48, 44.1 and 32 kHz.
    static constexpr int kRates[3] = {48000, 44100, 32000};
    static constexpr int kFewest[2][3] = {{1580, 1452, 1053}, {1896, 1742, 1264}};
    // Higher codes have no column in the tables below.
    if (frequency > 2)
        return std::nullopt;
    // The pack counts samples above the minimum: 20 at 48 kHz without the fifty-field bit gives
    // 1580 + 20 = 1600.
    return DifAudio{(pack[1] & 0x3F) + kFewest[fiftyFields ? 1 : 0][frequency], kRates[frequency]};
}

} // namespace marvane
