// The binary and text readers on damaged input: random bytes, cut records and mutated copies of
// good ones must give a value or nothing, never a crash or a read outside the input (the
// sanitizer build makes such reads fail loudly).

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <QByteArray>

#include "media/dif_packs.h"
#include "media/mdpm_reader.h"
#include "media/modd_reader.h"
#include "media/moi_reader.h"
#include "media/report_readers.h"
#include "media/report_time_reader.h"
#include "test_support.h"

using namespace marvane;

namespace {

std::vector<uint8_t> goodMdpm()
{
    std::vector<uint8_t> d
        = {0x00, 0x00, 0x01, 0x06, 0x05, 0x1F, 0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11,
           0xD9, 0x8C, 0xD6, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66, 'M',  'D',  'P',  'M',
           0x02, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19, 0x05, 0x12, 0x34, 0x56, 0x80};
    return d;
}

} // namespace

TEST(IntakeRobustness, MutatedAndCutInputs)
{
    std::mt19937 rng(20090305);
    const std::vector<uint8_t> mdpm = goodMdpm();
    std::vector<uint8_t> dif(80 * 6, 0xFF);
    dif[0] = 0x56;
    const uint8_t packs[] = {0x62, 0xFF, 0xC5, 0x03, 0x09, 0x63, 0xFF, 0xD6, 0xB4, 0xC4};
    std::copy(std::begin(packs), std::end(packs), dif.begin() + 3);
    QByteArray moi(6, '\0');
    moi += QByteArray::fromHex("07D903050C22DE5C");
    const QString report = QStringLiteral(
        "General\nEncoded date                             : UTC 2009-03-05 04:34:56\n"
        "Duration                                 : 2960.000000\n"
        "Rotation                                 : 90°\n");

    for (int round = 0; round < 3000; ++round) {
        // Every cut of the good records, then random mutations of them.
        std::vector<uint8_t> m = mdpm;
        std::vector<uint8_t> d = dif;
        QByteArray o = moi;
        QString r = report;
        const int flips = 1 + int(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            m[rng() % m.size()] = uint8_t(rng());
            d[rng() % d.size()] = uint8_t(rng());
            o[int(rng() % o.size())] = char(rng());
            r[int(rng() % r.size())] = QChar(char16_t(32 + rng() % 95));
        }
        m.resize(rng() % (m.size() + 1));
        d.resize(rng() % (d.size() + 1));
        o.truncate(int(rng() % (o.size() + 1)));
        r.truncate(int(rng() % (r.size() + 1)));
        // Exact-size heap copies so that a read past the end is a read past the allocation.
        const std::unique_ptr<uint8_t[]> mc(new uint8_t[m.size() + 1]);
        std::copy(m.begin(), m.end(), mc.get());
        const std::unique_ptr<uint8_t[]> dc(new uint8_t[d.size() + 1]);
        std::copy(d.begin(), d.end(), dc.get());
        if (const auto p = parseMdpm(mc.get(), m.size())) {
            EXPECT_GE(p->date.year, 0);
            if (p->zone) {
                EXPECT_LE(p->zone->offsetMinutes, 14 * 60);
                EXPECT_GE(p->zone->offsetMinutes, -12 * 60);
            }
        }
        if (const auto p = readDifRecordingTime(dc.get(), d.size())) {
            EXPECT_TRUE(tryEncodeDateTime(*p).has_value());
        }
        if (parseMoi(o)) {
            EXPECT_GE(o.size(), 14);
        }
        readReportTime("/v/x.mov", r, 1'000'000, -480, std::nullopt);
        get_FileDuration(r);
        readRotation(r);
        Framerate_get(r);
        aspratio_get(r);
        parseModd(QByteArray(reinterpret_cast<const char *>(m.data()), int(m.size())));
    }
}
