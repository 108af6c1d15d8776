// File names that are not UTF-8 survive the trip through QString byte for byte.

#include "base/nativename.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;

TEST(NativeName, EveryByteStringComesBackAsItWasAndOnlyBrokenUtf8IsMarked)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool raw;          // holds bytes that are not UTF-8
        const char *shown; // as people read it (UTF-8 of the display text)
    };
    // Each byte that is not part of valid UTF-8 shows as its own U+FFFD (EF BF BD): the cut
    // sequence E2 82 shows two, the encoded surrogate three. The "b" after \xAF stands in a
    // literal of its own, since the compiler would otherwise read it as one more hex digit.
    const Case cases[] = {
        {"ascii", "clip.mp4", false, "clip.mp4"},
        {"utf-8 accent", "caf\xC3\xA9.mp4", false, "caf\xC3\xA9.mp4"},
        {"utf-8 four bytes", "\xF0\x9F\x8E\xA5.mts", false, "\xF0\x9F\x8E\xA5.mts"},
        {"latin-1", "caf\xE9.mp4", true, "caf\xEF\xBF\xBD.mp4"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         true,
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"encoded surrogate", "\xED\xA0\x80", true, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", true,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut sequence at the end", "x\xE2\x82", true, "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"lone continuation", "\x80", true, "\xEF\xBF\xBD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", false, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case &c : cases) {
        const QString name = fileNameFromBytes(c.bytes);
        // Compared as hex so that a failure prints the exact bytes, even those that are no
        // readable text.
        EXPECT_EQ(fileNameBytes(name).toHex(), c.bytes.toHex()) << c.name;
        EXPECT_EQ(hasRawBytes(name), c.raw) << c.name;
        EXPECT_EQ(fileNameForDisplay(name).toUtf8().toHex(), QByteArray(c.shown).toHex()) << c.name;
    }
}

TEST(NativeName, AbsoluteNameKeepsTheBytesOfTheNameAndTheWorkingFolder)
{
    // The name joins a folder step that must be folded away with a lone E9 byte that must outlive
    // the folding; a detour through plain UTF-8 would turn that byte into U+FFFD.
    const QString name = fileNameFromBytes("sub/../caf\xE9.mp4");
    EXPECT_EQ(fileNameBytes(absoluteFileName(name)), QDir::currentPath().toUtf8() + "/caf\xE9.mp4");
    EXPECT_EQ(fileNameBytes(absoluteFileName(fileNameFromBytes("/a/./b/../caf\xE9"))),
              QByteArray("/a/caf\xE9"));
}
