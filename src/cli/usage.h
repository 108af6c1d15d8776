#pragma once
// The command help: each command's usage ("marvane COMMAND --help") and the program's help with
// the commands, exit codes, environment variables and files ("marvane --help"). A test keeps the
// manual page data/marvane.1 in step with these texts. Main thread; looks at the file system
// only to say where the files are.

#include <QString>

namespace marvane::cli {

// The usage of command ("probe", "embed", "subtitles", "ini"); empty for any other word.
QString commandUsage(const QString &command);

// Where this program keeps and finds its files.
struct HelpFiles
{
    QString settingsFile;    // configx.ini in the data folder
    QString languagesFolder; // the language packs
    QString manualIndex;     // the manual's first page
};
// Looked up for the running program, creating and writing nothing.
HelpFiles helpFilesOfThisProgram();

QString programHelp(const HelpFiles &files);

// True when the words of a command (after the command word) ask for its usage: "--help" before
// any "--".
bool asksForHelp(int argc, char **argv);

} // namespace marvane::cli
