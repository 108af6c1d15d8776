#pragma once
// What the three headless commands share: their words from argv, the settings file they read,
// and file names in their JSON lines. Main thread.

#include <optional>

#include <QString>
#include <QStringList>

#include "base/inifile.h"
#include "cli/commands.h"

namespace marvane::cli {

// argv[from..argc) as names: bytes that are not UTF-8 are kept (see base/nativename.h), so that a
// file named in Latin-1 is opened as given.
QStringList commandWords(int argc, char **argv, int from);

// The settings file a command reads: the one given by --settings, else the provider's. Says once
// on stderr when the file given will not be read as it is or never written (the provider reports
// its own).
QString settingsPathFor(const QString &given, const SettingsPathProvider &provider,
                        const char *command);

// The name's bytes in lowercase hexadecimal, for the "..._bytes" fields; nothing when the name is
// valid UTF-8 and its text field already says it all.
std::optional<QString> nameBytesField(const QString &name);

// Whether the interface is in Simplified Chinese (captions then write pairs of spaces as one
// ideographic space): the pack named in the settings, or the one the window would show at its
// first start.
bool interfaceIsSimplifiedChinese(const IniFile &settings);

// "FILE: TAG MESSAGE" for a line of standard error, for display. A message that names the file
// first already (the engine's failures do) is not given it again, so that the line names it once.
QString messageAboutFile(const QString &file, const QString &message, const QString &tag = {});

} // namespace marvane::cli
