/*
 * Builds the notes a command gives about a batch and writes them to standard error. The flags and
 * file names collected in the AddResult, and a count taken over the JobList, become sentences,
 * which printNotes prefixes with the program and command name. The resolution and copy notes are
 * fixed texts that commandNotes does not include, so a caller that wants them adds them itself.
 */
#include "cli/command_notes.h"

#include <cstdio>

#include "base/nativename.h"
#include "batch/addfiles.h"
#include "batch/joblist.h"

namespace marvane::cli {

QString differentResolutionNote()
{
    return QStringLiteral("the videos differ in resolution, and the stamp has one place for one "
                          "frame size; give the videos of one camera, format and resolution at a "
                          "time");
}

QString copyNote()
{
    return QStringLiteral("an ORIGINAL format copies the picture and sound untouched: no stamp is "
                          "burned in and \"only the first seconds\" does not apply; the recording "
                          "time goes into a text track, chapters and the file's dates instead");
}

QStringList commandNotes(const AddResult &result, const JobList &list, bool startChosen)
{
    QStringList notes;
    if (result.MoiMissing)
        notes << QStringLiteral("no .moi file was found beside some videos, so their recording "
                                "time is estimated");
    // The flag alone is not enough: with no names in the result the hint is left out.
    if (result.TimeZoneHintDue && !result.names.empty())
        notes << QStringLiteral("some cameras store the recording time in a nonstandard way; if "
                                "the times are off by [%1] hours, correct them all at once with "
                                "--offset")
                     .arg(result.timeZoneHintValue());
    if (!result.invalidDateFiles.isEmpty()) {
        QStringList shown;
        for (const QString &f : result.invalidDateFiles)
            shown << fileNameForDisplay(f);
        notes << QStringLiteral("these videos hold a recording date that is not a real date; "
                                "their recording time was taken from another source: %1")
                     .arg(shown.join(QStringLiteral(", ")));
    }
    // Counted over the whole list, not just the names in the result, to match the list size given
    // as the second number below.
    int ambiguous = 0;
    for (const FileEntry &e : list.entries())
        ambiguous += e.AmbiguousEndpoint ? 1 : 0;
    // Both wordings hold %1 and %2, so the numbers are filled in after the choice: 3 ambiguous
    // entries in a list of 5 read "3 of 5 videos".
    if (ambiguous > 0)
        notes << (startChosen ? QStringLiteral("the recording times from tags or file times (%1 "
                                               "of %2 videos) are taken as the start of the "
                                               "recording; --end takes them as the end")
                              : QStringLiteral("the recording times from tags or file times (%1 "
                                               "of %2 videos) are taken as the end of the "
                                               "recording; --start takes them as the start"))
                     .arg(ambiguous)
                     .arg(list.size());
    return notes;
}

void printNotes(const char *command, const QStringList &notes)
{
    // The note is passed as an argument and not as the format, so a percent sign in a file name is
    // printed as it is.
    for (const QString &note : notes)
        std::fprintf(stderr, "marvane %s: note: %s\n", command, note.toLocal8Bit().constData());
}

} // namespace marvane::cli
