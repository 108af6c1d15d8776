// The names outputs take from their recording: today's two names when no pattern is set, the
// stamp's format with the source's name otherwise, and never a character a file system refuses.

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "jobs/outputname.h"

using namespace marvane;

TEST(OutputName, APatternNamesTheFileAndAnEmptyOneKeepsTodaysNames)
{
    const LocalTime start = *tryEncodeDateTime({2005, 7, 4, 23, 59, 9, 0});
    struct Case
    {
        const char *pattern;
        bool keepPath;
        const char *source;
        const char *expected;
    };
    const Case cases[] = {
        {"", false, "/v/tape.avi", "2005.07.04 235909"},
        {"", true, "/v/tape.avi", "2005.07.04 23.59.09"},
        {"yyyymmdd_hhnnss", false, "/v/tape.avi", "20050704_235909"},
        // The source's name is never read as a format: "hh" in it stays.
        {"{name} yyyy", false, "/v/hhmm.avi", "hhmm 2005"},
        {"yyyy-mm-dd {name}-{name}", true, "/v/a.b.dv", "2005-07-04 a.b-a.b"},
        // Colons, slashes and the rest that shared folders refuse.
        {"hh:nn:ss", false, "/v/t.avi", "23_59_09"},
        {"yyyy/mm \"x\"", false, "/v/t.avi", "2005_07 x"},
        {"{name}", false, "/v/a*b?.avi", "a_b_"},
        // The stamp's line break is a space in a name.
        {"yyyy\\Rmm", false, "/v/t.avi", "2005 07"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(
            timeName(start, c.keepPath, QString::fromUtf8(c.pattern), QString::fromUtf8(c.source)),
            QString::fromUtf8(c.expected));
    }
}
