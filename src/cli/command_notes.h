#pragma once
// The notes a command prints to standard error after adding its files: what the window tells in
// its notices, worded for a terminal, where the options take the place of the window's controls.

#include <QStringList>

namespace marvane {
struct AddResult;
class JobList;
} // namespace marvane

namespace marvane::cli {

// In the order the window shows its notices; each note is one line, without the command's name.
// Files of different resolutions are left out: embedding refuses them, and says so itself.
QStringList commandNotes(const AddResult &result, const JobList &list, bool startChosen);

// What an ORIGINAL format leaves out: it copies the picture, so nothing is drawn into it.
QString copyNote();

// Why files of different resolutions are not embedded in one run.
QString differentResolutionNote();

// "marvane probe: note: ..." on standard error, one line per note.
void printNotes(const char *command, const QStringList &notes);

} // namespace marvane::cli
