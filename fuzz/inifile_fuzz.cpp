// INI files as the settings, scheme and update files are read and written back: whatever a file
// holds, reading never fails, writing one value changes only that value, and a file that could not
// be decoded is never overwritten.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "base/inifile.h"
#include "fuzz_support.h"

namespace {

using namespace marvane;

// Every value the file gives, by section and key name case-folded as the lookups compare them
// (the first section of a name and the first key of a name win, as in reading).
using Values = std::map<std::pair<QString, QString>, QString>;

Values readAll(const IniFile &ini)
{
    Values values;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section)) {
            const auto where = std::make_pair(section.toCaseFolded(), key.toCaseFolded());
            if (!values.count(where))
                values[where] = ini.readString(section, key, QStringLiteral("<absent>"));
        }
    }
    return values;
}

void readEveryKind(const IniFile &ini)
{
    for (const QString &section : ini.sections()) {
        FUZZ_CHECK(ini.sectionExists(section));
        for (const QString &key : ini.keys(section)) {
            FUZZ_CHECK(ini.valueExists(section, key));
            (void)ini.readInteger(section, key, -1);
            (void)ini.readBool(section, key, true);
            (void)ini.readFloat(section, key, 0.5);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray original = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeScratchFile(original);
    const QString written = QStringLiteral("written=with = signs ; and [brackets]");

    Values before;
    bool damaged = false;
    {
        IniFile ini(path);
        readEveryKind(ini);
        before = readAll(ini);
        damaged = ini.isDamaged();
        const QStringList sections = ini.sections();
        // Into the first section when there is one (an existing key or a new one), else a new
        // section at the end.
        const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
        ini.writeString(section, QStringLiteral("FuzzKey"), written);
        QString error;
        const bool flushed = ini.flush(&error);
        FUZZ_CHECK(flushed != damaged);
        before[{section.toCaseFolded(), QStringLiteral("fuzzkey")}] = written;
    }
    if (damaged) {
        // What the user had stays as it was, byte for byte.
        FUZZ_CHECK(fuzz::fileBytes(path) == original);
        return 0;
    }
    const IniFile again(path);
    FUZZ_CHECK(!again.isDamaged());
    FUZZ_CHECK(readAll(again) == before);
    return 0;
}
