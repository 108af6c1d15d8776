// The exact bytes of the commands' JSON lines. Scripts read them with their own parsers, some of
// them line-based, so the separators, key order, escapes and number texts are part of the
// interface: every expected line below is the literal text, never produced by the writer.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "media_fixtures.h"

namespace {

// One run of the shell with everything needed to repeat it and the exact result expected from it.
struct LinesCase
{
    // Printed when the case fails, to tell which behaviour broke.
    const char *fault;
    // A sh script run in a fresh folder: $0 is the program, $1 a settings file that is not there.
    const char *script;
    // Fixtures copied into the folder first, under the name given (printf escapes allowed), with
    // their modification time set to 2009-03-05 04:34:56 UTC so that the file time is fixed.
    std::vector<std::pair<const char *, const char *>> copies;
    // The status of the whole script, which is that of its last command.
    int exitCode;
    // Standard output, with the folder's path written as @DIR@.
    const char *out;
};

// Runs one case in a folder of its own and returns its standard output with the folder's path
// replaced, so that the text is the same on each run. When the folder or the run fails, it returns
// a short message instead, which cannot match an expected line, and leaves the exit code as the
// caller set it.
QByteArray outputOf(const LinesCase &c, QByteArray *err, int *exitCode)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return "no temporary folder";
    const QByteArray folder = QFile::encodeName(dir.path());
    QByteArray setup;
    // The steps are joined with &&, so a failed copy keeps the script's first command from
    // running. The names pass through printf because it turns escapes such as \\001 into real
    // bytes, and the quotes keep the result one word.
    for (const auto &[fixture, name] : c.copies)
        setup += "cp \"" + QFile::encodeName(mediaFixture(fixture)) + "\" \"$(printf '" + name
                 + "')\" && touch -d '2009-03-05 04:34:56 UTC' \"$(printf '" + name + "')\" && ";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the zone fixed to UTC, file times print with the offset +00:00 on any machine. The home
    // and data folders point into the temporary one, so the user's own files do not take part.
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // These variables take precedence over LANG, so a value inherited from the caller would undo
    // the language chosen above.
    for (const char *overriding : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QLatin1String(overriding));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    // After -c and the script, sh takes the next argument as $0 and the one after it as $1. That
    // hands over the two paths without quoting them inside the script.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QString::fromUtf8(setup + c.script),
             QStringLiteral(MARVANE_TOOLS_DIR "/marvane"), dir.filePath(QStringLiteral("s.ini"))});
    // The limit is two minutes.
    if (!p.waitForFinished(120000))
        return "did not finish";
    *exitCode = p.exitCode();
    *err = p.readAllStandardError();
    // Files with bytes that are not UTF-8 cannot be removed by QTemporaryDir.
    QProcess::execute(QStringLiteral("/bin/rm"), {QStringLiteral("-rf"), dir.path()});
    QByteArray out = p.readAllStandardOutput();
    // The path appears in two forms: as text and, for names that are not UTF-8, as hexadecimal
    // digits. Both are replaced, so that only the part after the folder is compared literally.
    out.replace(folder, "@DIR@");
    out.replace(folder.toHex(), "@DIRHEX@");
    return out;
}

// One name with every character that needs an escape, and one with a Latin-1 byte.
#define ODD_NAME "q\"uo\\\\te\\b\\f\\n\\t\\001.mp4"
// The octal escape 351 is the single byte e9, which is not valid UTF-8 before a dot. The text form
// therefore shows a replacement character, and the lines carry a second key with the bytes in
// hexadecimal.
#define LATIN1_NAME "caf\\351.mp4"

const std::vector<LinesCase> kCases = {
    {"probe escapes quotes, backslashes and control characters its own way",
     "exec \"$0\" probe --settings \"$1\" \"$(printf '" ODD_NAME "')\" \"$(printf '" LATIN1_NAME
     "')\" 2>/dev/null",
     {},
     1,
     R"x({"file": "@DIR@/q\"uo\\te\u0008\u000c\n\t\u0001.mp4", "skipped": "unreadable"})x"
     "\n"
     R"x({"file": "@DIR@/caf�.mp4", "file_bytes": "@DIRHEX@2f636166e92e6d7034", "skipped": "unreadable"})x"
     "\n"},
    {"probe writes reals, nested sources and the conflict",
     "exec \"$0\" probe --settings \"$1\" --start 20090305_043456.MTS 00001.MTS",
     {{"20090305_043456.MTS", "20090305_043456.MTS"}, {"00001.MTS", "00001.MTS"}},
     0,
     R"x({"file": "@DIR@/20090305_043456.MTS", "width": 320, "height": 240, "resolution": "320 x 240", "codec_class": "notdvvideo", "frame_rate": 25, "duration_us": 960000, "duration_text": "00:00:00", "rotation": 0, "interlaced": "NO", "display_aspect": "1.333", "is16x9": "NO", "is4x3": "YES", "time_source": "content", "base_time": "2009-03-05 12:34:56", "kind": "time_start", "ambiguous": false, "start": "2009-03-05 12:34:56", "end": "2009-03-05 12:34:56", "sources": [{"source": "mdpm", "time": "2009-03-05 12:34:56", "utc_offset": "+09:00", "dst": false, "nature": "content"}, {"source": "file_name", "time": "2009-03-05 04:34:56", "nature": "name"}, {"source": "recorded_date", "time": "2009-03-05 12:34:56", "nature": "tag_local"}, {"source": "file_time", "time": "2009-03-05 04:34:56", "utc_offset": "+00:00", "nature": "file_time"}], "conflict": {"sources": ["mdpm", "file_name"], "difference_s": 28800}})x"
     "\n"
     R"x({"file": "@DIR@/00001.MTS", "width": 320, "height": 240, "resolution": "320 x 240", "codec_class": "notdvvideo", "frame_rate": 25, "duration_us": 960000, "duration_text": "00:00:00", "rotation": 0, "interlaced": "NO", "display_aspect": "1.333", "is16x9": "NO", "is4x3": "YES", "time_source": "content", "base_time": "2009-03-05 12:34:56", "kind": "time_start", "ambiguous": false, "start": "2009-03-05 12:34:56", "end": "2009-03-05 12:34:56", "sources": [{"source": "mdpm", "time": "2009-03-05 12:34:56", "utc_offset": "+00:00", "dst": false, "nature": "content"}, {"source": "recorded_date", "time": "2009-03-05 12:34:00", "utc_offset": "+00:00", "nature": "tag_utc"}, {"source": "file_time", "time": "2009-03-05 04:34:56", "utc_offset": "+00:00", "nature": "file_time"}]})x"
     "\n"},
    {"probe writes a frame rate that is not whole with ten significant digits",
     "ffmpeg -v error -f lavfi -i testsrc2=size=64x48:rate=30000/1001 -t 0.5 -c:v mpeg4 "
     "-metadata creation_time=2009-03-05T04:34:56Z ntsc.mp4 && "
     "touch -d '2009-03-05 04:34:56 UTC' ntsc.mp4 && exec \"$0\" probe --settings \"$1\" ntsc.mp4",
     {},
     0,
     R"x({"file": "@DIR@/ntsc.mp4", "width": 64, "height": 48, "resolution": "64 x 48", "codec_class": "notdvvideo", "frame_rate": 29.97002997, "duration_us": 501000, "duration_text": "00:00:00", "rotation": 0, "interlaced": "NO", "display_aspect": "1.333", "is16x9": "NO", "is4x3": "YES", "time_source": "content", "base_time": "2009-03-05 04:34:56", "kind": "time_end", "ambiguous": true, "start": "2009-03-05 04:34:56", "end": "2009-03-05 04:34:56", "sources": [{"source": "encoded_date", "time": "2009-03-05 04:34:56", "utc_offset": "+00:00", "nature": "tag_utc"}, {"source": "tagged_date", "time": "2009-03-05 04:34:00", "utc_offset": "+00:00", "nature": "tag_utc"}, {"source": "file_time", "time": "2009-03-05 04:34:56", "utc_offset": "+00:00", "nature": "file_time"}]})x"
     "\n"},
    {"subtitles sorts its keys and escapes control characters in short form",
     "exec \"$0\" subtitles --settings \"$1\" --kind srt \"$(printf '" ODD_NAME
     "')\" \"$(printf '" LATIN1_NAME "')\" 2>/dev/null",
     {},
     1,
     R"x({"file":"@DIR@/q\"uo\\te\b\f\n\t\u0001.mp4","skipped":"unreadable"})x"
     "\n"
     R"x({"file":"@DIR@/caf�.mp4","file_bytes":"@DIRHEX@2f636166e92e6d7034","skipped":"unreadable"})x"
     "\n"},
    {"subtitles writes the written files and their bytes as arrays",
     "exec \"$0\" subtitles --settings \"$1\" --kind srt \"$(printf '" ODD_NAME
     "')\" \"$(printf '" LATIN1_NAME "')\" 2>/dev/null",
     {{"20090305_043456.MTS", ODD_NAME}, {"20090305_043456.MTS", LATIN1_NAME}},
     0,
     R"x({"file":"@DIR@/q\"uo\\te\b\f\n\t\u0001.mp4","written":["@DIR@/q\"uo\\te\b\f\n\t\u0001.srt"]})x"
     "\n"
     R"x({"file":"@DIR@/caf�.mp4","file_bytes":"@DIRHEX@2f636166e92e6d7034","written":["@DIR@/caf�.srt"],"written_bytes":["@DIRHEX@2f636166e92e737274"]})x"
     "\n"},
    {"embed keeps its keys in order and escapes names and messages",
     // One run per name that is embedded: two jobs of the same recording time have no fixed order.
     "mkdir out && \"$0\" embed --settings \"$1\" --format 'MP4(MPEG4)' --output out "
     "\"$(printf '" ODD_NAME "')\" \"$(printf 'gone\\001.mp4')\" 2>/dev/null; "
     "exec \"$0\" embed --settings \"$1\" --format 'MP4(MPEG4)' --output out "
     "\"$(printf '" LATIN1_NAME "')\" 2>/dev/null",
     {{"00001.MTS", ODD_NAME}, {"00001.MTS", LATIN1_NAME}},
     0,
     R"x({"file":"@DIR@/gone\u0001.mp4","output":"","state":"error","message":"unreadable: No such file or directory"})x"
     "\n"
     R"x({"file":"@DIR@/q\"uo\\te\b\f\n\t\u0001.mp4","output":"@DIR@/out/q\"uo\\te\b\f\n\t\u0001.mp4","state":"finished","message":""})x"
     "\n"
     R"x({"file":"@DIR@/caf�.mp4","file_bytes":"@DIRHEX@2f636166e92e6d7034","output":"@DIR@/out/caf�.mp4","output_bytes":"@DIRHEX@2f6f75742f636166e92e6d7034","state":"finished","message":""})x"
     "\n"},
};

} // namespace

// The cases run one after the other, and a mismatch does not stop the rest, so one run shows each
// line that changed.
TEST(CommandLines, EachCommandPrintsItsLinesByteForByte)
{
    for (const LinesCase &c : kCases) {
        QByteArray err;
        // The start value is no status that a case expects, so a run that never finished fails
        // here as well.
        int exitCode = -1;
        const QByteArray out = outputOf(c, &err, &exitCode);
        // The program's error output is added to the failure message, since a wrong line often has
        // its cause there.
        EXPECT_EQ(out.toStdString(), std::string(c.out)) << c.fault << "\n" << err.toStdString();
        EXPECT_EQ(exitCode, c.exitCode) << c.fault;
    }
}
