// The stamp's date-time dialect: the user's time format (and, in a second pass, the regional
// formats and names it expands into) formatted at an edge of the calendar or the day.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/datetime.h"
#include "fuzz_support.h"
#include "stamp/regionalsettings.h"
#include "stamp/timeformat.h"

namespace {

using namespace marvane;

LocalTime at(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return *tryEncodeDateTime({year, month, day, hour, minute, second, ms});
}

// Midnight and the last millisecond of a day, noon, a leap day, both ends of the calendar, a day
// before 1970 (a negative count) and a year that folds back a century.
const LocalTime kValues[] = {
    at(2009, 3, 5, 0, 0, 0, 0),  at(2009, 3, 5, 23, 59, 59, 999),   at(2000, 2, 29, 12, 0, 0, 0),
    at(1, 1, 1, 0, 0, 0, 0),     at(9999, 12, 31, 23, 59, 59, 999), at(1850, 7, 14, 13, 5, 9, 7),
    at(2096, 2, 29, 1, 2, 3, 4),
};

void formatAll(const QString &format, LocalTime value, const RegionalSettings &regional)
{
    const StampText text = composeStampText(format, foldYear(value), regional);
    (void)text.line2Drawn();
    (void)splitStampText(formatDateTime(format, value, regional)).line2Align();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString format = fuzz::textOf(data, size);
    // One value per input, picked by its bytes so that a mutation can reach each.
    const LocalTime value = kValues[fuzz::pick(data, size) % std::size(kValues)];
    static const RegionalSettings english = RegionalSettings::english();
    static const RegionalSettings chinese = RegionalSettings::fromLocale(QLocale(QLocale::Chinese));
    formatAll(format, value, english);
    formatAll(format, value, chinese);

    // The regional formats come from the system's locale, turned into the dialect; they expand
    // inside the user's format and may name composites themselves.
    const QString dialect = dialectFromQtFormat(format);
    RegionalSettings regional = english;
    regional.shortDateFormat = regional.longDateFormat = format;
    regional.shortTimeFormat = regional.longTimeFormat = dialect;
    regional.timeAMString = regional.eraName = format;
    formatAll(format, value, regional);
    formatAll(dialect, value, regional);
    return 0;
}
