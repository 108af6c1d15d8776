#pragma once
// Subtitle files instead of re-encoding: the captions of a video (subtitles/captions.h) written
// next to the source as UTF-16LE text with a byte order mark and CRLF line ends. Six kinds: ASS,
// SSA, SRT, SRT with a
// ".srt.style" companion, LRC and ".utf" (SRT content).
// Runs on the caller's thread (the GUI thread or the command line's main thread). Failures are
// reported per entry in the outcome; nothing throws.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/inifile.h"
#include "base/outputnames.h"
#include "i18n/messages.h"
#include "media/fileentry.h"
#include "settings/options.h"
#include "subtitles/captions.h"

namespace marvane {

// In the order of the kind list (its position is the "subtitle"/"index" setting).
enum class SubtitleKind { Ass = 0, Ssa = 1, Srt = 2, SrtStyle = 3, Lrc = 4, Utf = 5 };

// "ass", "ssa", "srt", "srt-style", "lrc", "utf".
QString subtitleKindName(SubtitleKind kind);
std::optional<SubtitleKind> subtitleKindFromName(const QString &name);
std::optional<SubtitleKind> subtitleKindFromIndex(int index);
// The kind last chosen in the subtitle window ("subtitle"/"index"), ASS when none is.
SubtitleKind chosenSubtitleKind(const IniFile &settings);

// The stamp values the files carry.
struct SubtitleStamp
{
    QString timeFormat; // two lines joined by "\R"
    QString fontName;
    int fontSize = 10;
    ColorRef textColor = 0xFFFFFF;
    ColorRef outlineColor = 0;
    ColorRef shadowColor = 0;
    bool bold = false;
    bool italic = false;
    bool outlineOn = false;
    int outlineSize = 0;
    bool shadowOn = false;
    int shadowDistance = 0;
    int x = 0; // stamp position in source pixels
    int y = 0;

    static SubtitleStamp fromOptions(const Options &options);
};

struct SubtitleFile
{
    QString path;
    QString text; // CRLF line ends, the last line too
};

// The source path with its extension replaced ("a/b.MTS" + ".srt" gives "a/b.srt").
QString changeFileExt(const QString &path, const QString &extension);

// The colour text "&HBBGGRR" (upper-case hexadecimal).
QString colorText(ColorRef color);

// The files of one source and kind, with their paths and contents.
std::vector<SubtitleFile> buildSubtitleFiles(SubtitleKind kind, const SubtitleSource &source,
                                             const SubtitleStamp &stamp,
                                             const CaptionContext &context);

// UTF-16LE with a byte order mark.
QByteArray encodeSubtitleText(const QString &text);

// The companions an export clears away first: ".srt.style", ".srt", ".ssa" and ".ass". They go
// to the desktop's trash, as does an older file of the kind written, so that a subtitle made by
// hand can be brought back.
QStringList oldCompanionPaths(const QString &sourcePath);

enum class SubtitleProblem { None, InvalidStartTime, Unwritable };

struct SubtitleOutcome
{
    QString sourcePath;
    QStringList written;
    QStringList trashed; // older files moved to the trash
    QStringList kept;    // older files the trash would not take: left where they were
    SubtitleProblem problem = SubtitleProblem::None;
    QString detail; // the system's reason for an unwritable file
    bool ok() const { return problem == SubtitleProblem::None; }
};

// The message for an outcome that went wrong (empty when it went well).
QString subtitleProblemText(const SubtitleOutcome &outcome, LanguageSlot slot);
// The note on older files that stayed because the trash would not take them (empty when none).
QString subtitleKeptText(const SubtitleOutcome &outcome, LanguageSlot slot);

// Writes the subtitles of every entry in list order. An entry whose start time is no valid date
// is skipped (nothing of its own is touched) and the others are still written; a file that cannot
// be written is reported for its entry only. No file is written over a source of the batch, over
// what an earlier entry wrote, or over an older file the trash would not take: such an entry's
// files take the first free name with "(n)" after the source's name. An existing file whose name
// is not UTF-8 cannot be moved aside and is never replaced: that entry is refused. batch: the
// batch the entries belong to when they are written a few at a time (the caller adds every
// source); none: the entries are the batch.
std::vector<SubtitleOutcome> generateSubtitles(const std::vector<FileEntry> &entries,
                                               SubtitleKind kind, const SubtitleStamp &stamp,
                                               const CaptionContext &context,
                                               const DurationProbe &probe = decoderDuration,
                                               BatchPaths *batch = nullptr);

// The subtitle files of one entry named after another file beside it (an output whose format
// cannot carry a text track) instead of after the source, with the same captions, the same care
// for older files and the same file time. batch: the names no file may take (the batch's sources
// and outputs); the files written are added to it.
SubtitleOutcome writeSubtitlesBeside(const FileEntry &entry, const QString &besidePath,
                                     SubtitleKind kind, const SubtitleStamp &stamp,
                                     const CaptionContext &context, BatchPaths &batch,
                                     const DurationProbe &probe = decoderDuration);

} // namespace marvane
