/*
 * Turns the captions of a video into subtitle files of the chosen kind and places them beside it.
 * For each entry writeSubtitlesBeside checks the start time, has buildSubtitleFiles make the texts
 * in memory, moves older subtitles to the trash, lets placeFiles pick free names and writes each
 * file through writeWhole. That order matters: the names can only come free once the old files are
 * gone, and nothing is moved before the new text exists. The BatchPaths shared by the entries of a
 * run keeps one entry from trashing or reusing what another owns. Failures come back in the
 * SubtitleOutcome, whose texts are made by the two message functions.
 */
#include "subtitles/subtitlewriter.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include "base/filetime.h"
#include "base/finishedfile.h"
#include "base/nativename.h"
#include "base/outputnames.h"
#include "base/settingskeys.h"
#include "stamp/stampstyle.h"

namespace marvane {

namespace {

// Indexed by the number of a SubtitleKind, which is also what the settings store, so the order
// here, in kExtensions and in the enum must stay the same. The limits in subtitleKindFromName and
// subtitleKindFromIndex follow the length of this table.
constexpr const char *kKindNames[] = {"ass", "ssa", "srt", "srt-style", "lrc", "utf"};
constexpr const char *kExtensions[] = {".ass", ".ssa", ".srt", ".srt", ".lrc", ".utf"};

// Hours (wrapped at 24), minutes, seconds and milliseconds of a time from the video's start.
struct Clock
{
    int64_t hours;
    int64_t minutes;
    int64_t seconds;
    int64_t milliseconds;
};

// 3,725,250 ms is 3725 whole seconds and 250 ms over: 1 hour, 2 minutes, 5 seconds. The time
// formats below take their fields from here, so a caption at 25 hours reads as hour 1 in each of
// them.
Clock clockOf(int64_t totalMs)
{
    const int64_t totalSeconds = totalMs / 1000;
    return {(totalSeconds / 3600) % 24, (totalSeconds / 60) % 60, totalSeconds % 60,
            totalMs % 1000};
}

// Delphi's "%-.2d": at least two digits, zero-filled.
QString d2(int64_t v)
{
    // Longer numbers are not cut, which lrcTime relies on for 100 minutes and more.
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString srtTime(int64_t ms)
{
    const Clock c = clockOf(ms);
    return d2(c.hours) + ':' + d2(c.minutes) + ':' + d2(c.seconds) + ','
           + QString::number(c.milliseconds).rightJustified(3, QLatin1Char('0'));
}

// SSA, ASS and LRC count hundredths; a caption's end is cut down to one, never past the video.
QString hundredths(const Clock &c)
{
    // Dividing rather than rounding also means that 999 ms gives 99 and not 100, so there is no
    // carry into the seconds.
    return d2(c.milliseconds / 10);
}

QString ssaTime(int64_t ms)
{
    const Clock c = clockOf(ms);
    return d2(c.hours) + ':' + d2(c.minutes) + ':' + d2(c.seconds) + '.' + hundredths(c);
}

QString lrcTime(int64_t ms)
{
    const Clock c = clockOf(ms);
    // The tag has no hour field, so the hours are added to the minutes: 3,725,250 ms gives
    // "[62:05.25]".
    return '[' + d2(c.hours * 60 + c.minutes) + ':' + d2(c.seconds) + '.' + hundredths(c) + ']';
}

// W and H of "1920 x 1080"; 1 when a part is not a number.
std::pair<int, int> resolutionOf(const QString &text)
{
    // The separator includes its spaces. Without it the whole text is tried as the width and the
    // height is empty, so "1920x1080" gives 1 and 1.
    const qsizetype at = text.indexOf(QLatin1String(" x "));
    const QString w = at < 0 ? text : text.left(at);
    const QString h = at < 0 ? QString() : text.mid(at + 3);
    bool okW = false;
    bool okH = false;
    const int width = w.toInt(&okW);
    const int height = h.toInt(&okH);
    return {okW ? width : 1, okH ? height : 1};
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString joinLines(const QStringList &lines)
{
    // The last line gets its line break too, and an empty string in the list comes out as a blank
    // line, which the builders use to end a cue or a section.
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// A file or a link (a folder of that name is no subtitle), looked up under its own bytes.
bool isFileOrLink(const QString &path)
{
    struct stat st
    {
    };
    // lstat looks at a link itself and not at its target, so a link that points nowhere still
    // counts as present.
    return ::lstat(fileNameBytes(path).constData(), &st) == 0
           && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

// Qt's trash (6.4) needs guarding. Without a home trash it moves the file into a folder of the
// working directory and calls that a success, so the home trash is made first. It retries for
// ever when it cannot create the record beside a trashed file: a name too long for the record
// ("-NNNN.trashinfo" is added to it) or a record folder it may not write is never handed to it.
bool trashCanTake(const QString &path)
{
    // A hyphen, four digits and the ten characters of ".trashinfo" make 15 bytes.
    constexpr int kRecordSuffixBytes = 15;
    if (nameBytes(QFileInfo(path).fileName()) + kRecordSuffixBytes > kMaxNameBytes)
        return false;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    const QDir home(dataHome);
    // Created with rights for its owner alone, since it will hold the user's deleted files.
    if (!home.exists(QStringLiteral("Trash"))
        && !home.mkdir(QStringLiteral("Trash"),
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // A file on another volume may go to a trash folder at the top of that volume, shared
    // (".Trash" with a folder per user) or the user's own (".Trash-" and the user id). The record
    // folders of these are checked as well as the one at home.
    const QString top = QStorageInfo(path).rootPath();
    const QString user = QString::number(::getuid());
    for (const QString &trash :
         {home.filePath(QStringLiteral("Trash")), top + QStringLiteral("/.Trash/") + user,
          top + QStringLiteral("/.Trash-") + user}) {
        // A record folder that does not exist yet is no obstacle; only one that is there and
        // cannot take a record refuses the file.
        const QFileInfo records(trash + QStringLiteral("/info"));
        if (records.exists() && !(records.isDir() && records.isWritable()))
            return false;
    }
    return true;
}

// False means the file should still be at its own path, and writeSubtitlesBeside then lists it as
// kept.
bool moveToTrash(const QString &path)
{
    // Qt would name another file for a name that is not UTF-8.
    if (hasRawBytes(path) || !trashCanTake(path))
        return false;
    QString where;
    if (!QFile::moveToTrash(path, &where))
        return false;
    // An absolute path shows that a real trash took the file. A relative one means it landed under
    // the working directory, so it is moved back and reported as not trashed.
    if (QDir::isAbsolutePath(where))
        return true;
    QFile::rename(where, path);
    return false;
}

// The files of one source under names nobody else has: the source's own name when free, else the
// first "(n)" after it. Every file of the set shares the name (an ".srt" and its ".srt.style").
bool placeFiles(std::vector<SubtitleFile> &files, const QString &sourcePath,
                const BatchPaths &batch)
{
    // This must be the path that buildSubtitleFiles named the files after, because the extensions
    // are cut off by its length: with "/v/clip.mp4" the stem path is "/v/clip", and
    // "/v/clip.srt.style" leaves ".srt.style".
    const QString stemPath = changeFileExt(sourcePath, QString());
    const qsizetype slash = stemPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = stemPath.left(slash + 1);
    const QString stem = stemPath.mid(slash + 1);
    QStringList extensions;
    int extensionBytes = 0;
    for (const SubtitleFile &file : files) {
        extensions << file.path.mid(stemPath.size());
        // The longest extension decides how much room the stem must leave, so that the files of a
        // set share one stem even where the name has to be shortened.
        extensionBytes = std::max(extensionBytes, nameBytes(extensions.back()));
    }
    for (int n = 0; n <= 999; ++n) {
        const QString number = n == 0 ? QString() : QStringLiteral("(%1)").arg(n);
        const QString base
            = folder + stemWithinNameLimit(stem, nameBytes(number) + extensionBytes) + number;
        bool free = true;
        // One taken name rules out the number for the whole set. The batch is asked as well as the
        // disk, since a name can be reserved without a file being there.
        for (const QString &extension : extensions)
            free = free && !fileNameExists(base + extension) && !batch.reserved(base + extension);
        if (!free)
            continue;
        // Paths change only once a full set is free; after a failure they still hold the first
        // choice, which the caller's message shows.
        for (size_t i = 0; i < files.size(); ++i)
            files[i].path = base + extensions[qsizetype(i)];
        return true;
    }
    return false;
}

// Written under a short name of its own and renamed when complete, so that a long source name
// still fits and a failed write leaves nothing half-done; through the name's own bytes, as it
// need not be UTF-8.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    const QString temp = createFileBeside(path, QStringLiteral(".marvane-part"), reason);
    if (temp.isEmpty())
        return false;
    const QByteArray native = fileNameBytes(temp);
    int error = 0;
    // There is no O_CREAT, because createFileBeside has already made the file.
    const int fd = ::open(native.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        error = errno;
    // A write may take only part of the bytes, so done moves on by what was accepted. An
    // interrupted call is repeated, and a write of nothing counts as an I/O error, or the loop
    // could run for ever. Empty input skips the loop.
    for (qsizetype done = 0; fd >= 0 && error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += n;
    }
    // Some file systems report a failed write only at close, so its result counts before the file
    // is put in place. An earlier error is kept, as it is the cause.
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = placeFinishedFile(native, fileNameBytes(path));
    if (error == 0)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(error));
    ::unlink(native.constData()); // only what was made here
    return false;
}

} // namespace

QString subtitleKindName(SubtitleKind kind)
{
    return QString::fromLatin1(kKindNames[int(kind)]);
}

std::optional<SubtitleKind> subtitleKindFromName(const QString &name)
{
    for (int i = 0; i < 6; ++i) {
        if (name.compare(QLatin1String(kKindNames[i]), Qt::CaseInsensitive) == 0)
            return SubtitleKind(i);
    }
    return std::nullopt;
}

std::optional<SubtitleKind> subtitleKindFromIndex(int index)
{
    if (index < 0 || index > 5)
        return std::nullopt;
    return SubtitleKind(index);
}

SubtitleKind chosenSubtitleKind(const IniFile &settings)
{
    // A missing setting reads as 0, and a number outside the table falls back to ASS.
    return subtitleKindFromIndex(settings.readInteger(inisection::kSubtitle, inikey::kIndex, 0))
        .value_or(SubtitleKind::Ass);
}

// Sizes and distances are copied even when their switch is off; buildSubtitleFiles turns them into
// 0 then.
SubtitleStamp SubtitleStamp::fromOptions(const Options &options)
{
    SubtitleStamp s;
    s.timeFormat = options.timeFormat;
    s.fontName = options.look.fontName;
    s.fontSize = options.look.size;
    s.textColor = options.look.fontColor;
    s.outlineColor = options.look.outlineColor;
    s.shadowColor = options.look.shadowColor;
    s.bold = options.look.bold;
    s.italic = options.look.italic;
    s.outlineOn = options.look.outline;
    s.outlineSize = options.look.outlineSize;
    s.shadowOn = options.look.shadow;
    s.shadowDistance = options.look.shadowDistance;
    s.x = options.x;
    s.y = options.y;
    return s;
}

QString changeFileExt(const QString &path, const QString &extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only in the file name: "/a.b/clip" has its last dot before the last slash, so
    // the extension is added and the folder stays whole. Only the last extension is replaced, and
    // an empty one just strips it.
    if (dot > slash)
        return path.left(dot) + extension;
    return path + extension;
}

QString colorText(ColorRef color)
{
    const QRgb rgb = rgbFromColorRef(color);
    const auto hex = [](int v) {
        return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    // Subtitle colours are written blue, green, red. A colour with red 255, green 128 and blue 0
    // gives "&H0080FF".
    return QStringLiteral("&H") + hex(qBlue(rgb)) + hex(qGreen(rgb)) + hex(qRed(rgb));
}

// Works in memory and touches no file. With no captions the SSA and ASS kinds still give their
// headers, while the others give an empty text. The main file comes first in the result.
std::vector<SubtitleFile> buildSubtitleFiles(SubtitleKind kind, const SubtitleSource &source,
                                             const SubtitleStamp &stamp,
                                             const CaptionContext &context)
{
    const auto [width, height] = resolutionOf(source.resolutionText);
    const std::vector<TextCue> captions = captionsOf(source, stamp.timeFormat, context);
    const QString text = colorText(stamp.textColor);
    const QString outline = colorText(stamp.outlineColor);
    const QString shadow = colorText(stamp.shadowColor);
    const QString outlineWidth = QString::number(stamp.outlineOn ? stamp.outlineSize : 0);
    const QString shadowDepth = QString::number(stamp.shadowOn ? stamp.shadowDistance : 0);
    const QString font = stamp.fontName;
    const QString size = QString::number(stamp.fontSize);
    const QString x = QString::number(stamp.x);
    const QString y = QString::number(stamp.y);

    QStringList lines;
    std::vector<SubtitleFile> files;
    switch (kind) {
    // These kinds share the SubRip layout: a number counted from 1, the time range, the text and a
    // blank line that ends the cue. A plain .srt has no place for a style, so SrtStyle repeats
    // font, size and position at the head of each cue.
    case SubtitleKind::Srt:
    case SubtitleKind::SrtStyle:
    case SubtitleKind::Utf:
        for (size_t i = 0; i < captions.size(); ++i) {
            const TextCue &cue = captions[i];
            lines << QString::number(i + 1);
            lines << srtTime(cue.startMs) + QStringLiteral(" --> ") + srtTime(cue.endMs);
            if (kind == SubtitleKind::SrtStyle)
                lines << QStringLiteral("{\\a5\\fn") + font + QStringLiteral("\\fs") + size
                             + QStringLiteral("\\pos(") + x + ',' + y + QStringLiteral(")}");
            lines << cue.text << QString();
        }
        break;
    // Only start times are written; a line stays up until the next one begins.
    case SubtitleKind::Lrc:
        for (const TextCue &cue : captions)
            lines << lrcTime(cue.startMs) + cue.text;
        break;
    case SubtitleKind::Ssa:
        // PlayResX and PlayResY set the script's coordinates to the picture size, so that font
        // size and position count in pixels of the source picture.
        lines << QStringLiteral("[Script Info]") << QStringLiteral("ScriptType: V4.00")
              << QStringLiteral("PlayResY: ") + QString::number(height)
              << QStringLiteral("PlayResX: ") + QString::number(width)
              << QStringLiteral("PlayDepth: 0") << QStringLiteral("Timer: 100.0000") << QString();
        // The values of the Style line must keep the order of the Format line above them.
        // Alignment 5 is top left in SSA, which makes x as left margin and y as vertical margin
        // the place of the text's corner.
        lines << QStringLiteral("[v4 Styles]")
              << QStringLiteral("Format: Name,Fontname,Fontsize,PrimaryColour,SecondaryColour,"
                                "TertiaryColour,BackColour,Bold,Italic,BorderStyle,Outline,Shadow,"
                                "Alignment,MarginL,MarginR,MarginV,AlphaLevel")
              << QStringLiteral("Style: AAbc,") + font + ',' + size + ',' + text
                     + QStringLiteral(",0,") + outline + ',' + shadow + ',' + flag(stamp.bold) + ','
                     + flag(stamp.italic) + QStringLiteral(",1,") + outlineWidth + ',' + shadowDepth
                     + QStringLiteral(",5,") + x + QStringLiteral(",0,") + y + QStringLiteral(",0")
              << QString();
        // Text is the last field, so commas in a caption do not shift the others. The zero margins
        // of the events leave those of the style in force, and the style name must match the Style
        // line.
        lines << QStringLiteral("[Events]")
              << QStringLiteral("Format: Marked,Start,End,Style,Name,MarginL,MarginR,MarginV,"
                                "Effect,Text");
        for (const TextCue &cue : captions)
            lines << QStringLiteral("Dialogue: Marked=0,") + ssaTime(cue.startMs) + ','
                         + ssaTime(cue.endMs) + QStringLiteral(",AAbc,NTP,0000,0000,0000,,{\\1c")
                         + text + QStringLiteral(", \\2c0, \\3c") + outline
                         + QStringLiteral(", \\4c") + shadow + '}' + cue.text;
        break;
    case SubtitleKind::Ass:
        lines << QStringLiteral("[Script Info]") << QStringLiteral("ScriptType: V4.00+")
              << QStringLiteral("PlayResY: ") + QString::number(height)
              << QStringLiteral("PlayResX: ") + QString::number(width)
              << QStringLiteral("PlayDepth: 0") << QStringLiteral("Timer: 100.0000") << QString();
        // The same look as for SSA with the additional ASS columns. The numbering of alignments
        // differs between the two: top left is 7 here.
        lines << QStringLiteral("[v4+ Styles]")
              << QStringLiteral("Format: Name,Fontname,Fontsize,PrimaryColour,SecondaryColour,"
                                "OutlineColour ,BackColour,Bold,Italic,Underline,StrikeOut,ScaleX,"
                                "ScaleY,Spacing,Angle,BorderStyle,Outline,Shadow,Alignment,"
                                "MarginL,MarginR,MarginV")
              << QStringLiteral("Style: AAbc,") + font + ',' + size + ',' + text
                     + QStringLiteral(",0,") + outline + ',' + shadow + ',' + flag(stamp.bold) + ','
                     + flag(stamp.italic) + QStringLiteral(",0,0,100,100,0,0,1,") + outlineWidth
                     + ',' + shadowDepth + QStringLiteral(",7,") + x + QStringLiteral(",0,") + y
              << QString();
        lines << QStringLiteral("[Events]")
              << QStringLiteral("Format: Layer, Start,End,Style,Name,MarginL,MarginR,MarginV, "
                                "Effect, Text");
        for (const TextCue &cue : captions)
            lines << QStringLiteral("Dialogue: 0,") + ssaTime(cue.startMs) + ','
                         + ssaTime(cue.endMs) + QStringLiteral(",AAbc,,0000,0000,0000,,")
                         + cue.text;
        break;
    }
    // The path is a first choice; placeFiles may still add a number to it.
    files.push_back({changeFileExt(source.sourcePath, QString::fromLatin1(kExtensions[int(kind)])),
                     joinLines(lines)});
    // The companion carries the script resolution that the positions in the .srt refer to, since
    // SubRip has no header for it.
    if (kind == SubtitleKind::SrtStyle) {
        files.push_back(
            {changeFileExt(source.sourcePath, QStringLiteral(".srt.style")),
             joinLines({QStringLiteral("[Script Info]"), QStringLiteral("ScriptType: V4.00"),
                        QStringLiteral("PlayResY: ") + QString::number(height),
                        QStringLiteral("PlayResX: ") + QString::number(width)})});
    }
    return files;
}

QByteArray encodeSubtitleText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    // The text goes out as UTF-16 with its byte order mark, low byte first whatever the machine's
    // own order: "A" becomes 41 00. A character outside the basic plane is already two QChars and
    // takes four bytes.
    bytes.append('\xFF').append('\xFE');
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QStringList oldCompanionPaths(const QString &sourcePath)
{
    // These are looked for whichever kind is written now, so that a change of kind leaves no older
    // subtitle beside the video.
    return {changeFileExt(sourcePath, QStringLiteral(".srt.style")),
            changeFileExt(sourcePath, QStringLiteral(".srt")),
            changeFileExt(sourcePath, QStringLiteral(".ssa")),
            changeFileExt(sourcePath, QStringLiteral(".ass"))};
}

QString subtitleProblemText(const SubtitleOutcome &outcome, LanguageSlot slot)
{
    const bool english = slot == LanguageSlot::English;
    switch (outcome.problem) {
    case SubtitleProblem::None:
        return {};
    case SubtitleProblem::InvalidStartTime:
        return english ? QStringLiteral("The recording time of %1 is not a valid date; no "
                                        "subtitles were written for it.")
                             .arg(outcome.sourcePath)
                       : QStringLiteral("%1 的拍摄时间不是有效日期，未为其生成字幕。")
                             .arg(outcome.sourcePath);
    // Path and detail are filled in by one call, so a "%2" inside a file name is not taken for a
    // placeholder.
    case SubtitleProblem::Unwritable:
        return english ? QStringLiteral("The subtitle file for %1 could not be written: %2")
                             .arg(outcome.sourcePath, outcome.detail)
                       : QStringLiteral("无法写入 %1 的字幕文件：%2")
                             .arg(outcome.sourcePath, outcome.detail);
    }
    return {};
}

QString subtitleKeptText(const SubtitleOutcome &outcome, LanguageSlot slot)
{
    // Independent of the problem text: subtitles can be written in full and still leave older
    // files that stayed.
    if (outcome.kept.isEmpty())
        return {};
    const QString files = outcome.kept.join(QStringLiteral(", "));
    return slot == LanguageSlot::English
               ? QStringLiteral("These files could not be moved to the trash and were left as "
                                "they were: %1")
                     .arg(files)
               : QStringLiteral("以下文件无法移到回收站，已原样保留：%1").arg(files);
}

SubtitleOutcome writeSubtitlesBeside(const FileEntry &entry, const QString &besidePath,
                                     SubtitleKind kind, const SubtitleStamp &stamp,
                                     const CaptionContext &context, BatchPaths &batch,
                                     const DurationProbe &probe)
{
    SubtitleOutcome outcome;
    outcome.sourcePath = entry.SourcePath;
    // Checked before anything is touched, so an entry without a usable start keeps its older
    // subtitles.
    if (!isCaptionableTime(entry.StartTime)) {
        outcome.problem = SubtitleProblem::InvalidStartTime;
        return outcome;
    }
    const SubtitleSource source = subtitleSourceOf(entry, besidePath, context, probe);
    std::vector<SubtitleFile> files = buildSubtitleFiles(kind, source, stamp, context);

    QStringList older = oldCompanionPaths(besidePath);
    // Adds the new files' own names, which matters for .lrc and .utf, as the fixed list does not
    // have them.
    for (const SubtitleFile &file : files)
        if (!older.contains(file.path))
            older << file.path;
    for (const QString &old : older) {
        // A source or this batch's own file stays, and so does the side file the recording's
        // clock comes from: it is the camera's, not an older output of ours.
        if (!isFileOrLink(old) || batch.reserved(old) || old == entry.ClockSidecar)
            continue;
        // A file that cannot be trashed does not stop the run. Its name stays taken, and
        // placeFiles then goes on to "(1)".
        if (moveToTrash(old))
            outcome.trashed << old;
        else
            outcome.kept << old;
    }
    // A name that is not UTF-8 could not be moved aside: its owner keeps it, and is told.
    QString refusal;
    for (const SubtitleFile &file : files)
        if (refusal.isEmpty() && hasRawBytes(file.path) && fileNameExists(file.path)
            && !batch.reserved(file.path))
            refusal = fileNameForDisplay(file.path)
                      + QStringLiteral(": the file exists, and a name that is not UTF-8 is "
                                       "never replaced");
    if (refusal.isEmpty() && !placeFiles(files, besidePath, batch))
        refusal = fileNameForDisplay(files.front().path)
                  + QStringLiteral(": no free numbered name is left (up to 999)");
    // The older files have been dealt with by now, so a refused entry can still list trashed and
    // kept ones.
    if (!refusal.isEmpty()) {
        outcome.problem = SubtitleProblem::Unwritable;
        outcome.detail = refusal;
        return outcome;
    }
    // Stops at the first failure. Files written before it stay on disk and in the outcome's list.
    for (const SubtitleFile &file : files) {
        QString reason;
        if (!writeWhole(file.path, encodeSubtitleText(file.text), &reason)) {
            outcome.problem = SubtitleProblem::Unwritable;
            outcome.detail = fileNameForDisplay(file.path) + QStringLiteral(": ") + reason;
            break;
        }
        // Claimed only after a complete write, so that later entries of the batch neither trash
        // this file nor take its name.
        batch.claim(file.path);
        outcome.written << file.path;
        // A file time is a courtesy to file browsers: failing to set it loses nothing.
        if (context.keepRecordingDate)
            if (const auto utc = recordingStartUtc(entry, context.biasMinutes, context.zone))
                setModificationTime(file.path, *utc);
    }
    return outcome;
}

std::vector<SubtitleOutcome> generateSubtitles(const std::vector<FileEntry> &entries,
                                               SubtitleKind kind, const SubtitleStamp &stamp,
                                               const CaptionContext &context,
                                               const DurationProbe &probe, BatchPaths *batch)
{
    std::vector<SubtitleOutcome> outcomes;
    BatchPaths own;
    // Without a batch from the caller, the sources are registered here before the first write, so
    // that a later entry's source is protected as well. A batch passed in is used as it is and
    // should already know its sources.
    if (!batch) {
        batch = &own;
        for (const FileEntry &entry : entries)
            batch->addSource(entry.SourcePath);
    }
    for (const FileEntry &entry : entries)
        outcomes.push_back(
            writeSubtitlesBeside(entry, entry.SourcePath, kind, stamp, context, *batch, probe));
    return outcomes;
}

} // namespace marvane
