// The binary and text readers on damaged input: random bytes, cut records and mutated copies of
// good ones must give a value or nothing, never a crash or a read outside the input. Every input
// ends right at an unmapped page, so that a read one byte past it faults in any build, not only
// under the address sanitizer.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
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

// A copy of some bytes whose last byte is the last of a mapped page; the page after it is
// mapped without access.
class GuardedBytes
{
public:
    GuardedBytes(const void *data, size_t size)
    {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        const size_t pages = (size + page - 1) / page + 1;
        m_length = pages * page;
        void *map
            = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) {
            ADD_FAILURE() << "mmap failed";
            map = nullptr;
            return;
        }
        m_map = static_cast<uint8_t *>(map);
        uint8_t *guard = m_map + (pages - 1) * page;
        EXPECT_EQ(::mprotect(guard, page, PROT_NONE), 0);
        m_data = guard - size;
        if (size)
            std::memcpy(m_data, data, size);
        m_size = size;
    }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;
    ~GuardedBytes()
    {
        if (m_map)
            ::munmap(m_map, m_length);
    }
    const uint8_t *data() const { return m_data; }
    size_t size() const { return m_size; }
    // Wraps the bytes without a copy (and without the terminating zero Qt adds to its own).
    QByteArray bytes() const
    {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(m_data), qsizetype(m_size));
    }

private:
    uint8_t *m_map = nullptr;
    size_t m_length = 0;
    uint8_t *m_data = nullptr;
    size_t m_size = 0;
};

std::vector<uint8_t> goodMdpm()
{
    std::vector<uint8_t> d
        = {0x00, 0x00, 0x01, 0x06, 0x05, 0x1F, 0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11,
           0xD9, 0x8C, 0xD6, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66, 'M',  'D',  'P',  'M',
           0x02, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19, 0x05, 0x12, 0x34, 0x56, 0x80};
    return d;
}

// One DIF block sequence whose subcode block holds the date and time packs.
std::vector<uint8_t> goodDif()
{
    std::vector<uint8_t> dif(80 * 6, 0xFF);
    dif[0] = 0x56;
    const uint8_t packs[] = {0x62, 0xFF, 0xC5, 0x03, 0x09, 0x63, 0xFF, 0xD6, 0xB4, 0xC4};
    std::copy(std::begin(packs), std::end(packs), dif.begin() + 3);
    return dif;
}

} // namespace

TEST(IntakeRobustness, MutatedAndCutInputs)
{
    std::mt19937 rng(20090305);
    const std::vector<uint8_t> mdpm = goodMdpm();
    const std::vector<uint8_t> dif = goodDif();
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
        const GuardedBytes mc(m.data(), m.size());
        const GuardedBytes dc(d.data(), d.size());
        const GuardedBytes oc(o.constData(), size_t(o.size()));
        if (const auto p = parseMdpm(mc.data(), mc.size())) {
            EXPECT_GE(p->date.year, 0);
            if (p->zone) {
                EXPECT_LE(p->zone->offsetMinutes, 14 * 60);
                EXPECT_GE(p->zone->offsetMinutes, -12 * 60);
            }
        }
        if (const auto p = readDifRecordingTime(dc.data(), dc.size())) {
            EXPECT_TRUE(tryEncodeDateTime(*p).has_value());
        }
        if (parseMoi(oc.bytes())) {
            EXPECT_GE(o.size(), 14);
        }
        parseModd(mc.bytes());

        // The report readers keep to what their callers rely on whatever the text.
        const MetadataReport report(r);
        const ReportTime time = readReportTime("/v/x.mov", report, 1'000'000, -480, std::nullopt);
        if (time.value) {
            EXPECT_TRUE(tryEncodeDateTime(decodeDateTime(*time.value)).has_value())
                << r.toStdString();
        }
        EXPECT_GE(reportDurationMs(report), 0) << r.toStdString();
        const int rotation = readRotation(report);
        EXPECT_TRUE(rotation > -360 && rotation < 360) << rotation << r.toStdString();
        EXPECT_LE(frameRateText(report).size(), 6) << r.toStdString();
        const QString interlaced = interlacedText(report);
        EXPECT_TRUE(interlaced == "YES" || interlaced == "NO") << r.toStdString();
        displayAspectText(report);
    }
}

// Every cut of each good record, read from bytes that end at an unmapped page: a reader that
// looks one byte too far faults here whatever the build.
TEST(IntakeRobustness, EveryCutOfAGoodRecordStaysInside)
{
    const std::vector<uint8_t> mdpm = goodMdpm();
    for (size_t n = 0; n <= mdpm.size(); ++n) {
        const GuardedBytes cut(mdpm.data(), n);
        const auto parts = parseMdpm(cut.data(), cut.size());
        // Both date entries end at byte 37; the last byte is no part of them.
        EXPECT_EQ(parts.has_value(), n >= 37) << n;
    }
    const std::vector<uint8_t> dif = goodDif();
    for (size_t n = 0; n <= dif.size(); ++n) {
        const GuardedBytes cut(dif.data(), n);
        readDifRecordingTime(cut.data(), cut.size());
    }
    EXPECT_TRUE(readDifRecordingTime(dif.data(), dif.size()));
    const QByteArray moi = QByteArray(6, '\0') + QByteArray::fromHex("07D903050C22DE5C");
    for (qsizetype n = 0; n <= moi.size(); ++n) {
        const GuardedBytes cut(moi.constData(), size_t(n));
        EXPECT_EQ(parseMoi(cut.bytes()).has_value(), n >= 14) << n;
    }
    const QByteArray modd = "<?xml version=\"1.0\"?><plist><dict><key>a</key><array><dict>"
                            "<key>DateTimeOriginal</key><real>39877.524259259</real></dict>"
                            "</array></dict></plist>";
    for (qsizetype n = 0; n <= modd.size(); ++n) {
        const GuardedBytes cut(modd.constData(), size_t(n));
        parseModd(cut.bytes());
    }
    EXPECT_TRUE(parseModd(GuardedBytes(modd.constData(), size_t(modd.size())).bytes()));
}
