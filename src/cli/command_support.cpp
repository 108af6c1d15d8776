/*
 * Helpers the commands call around their own work: argv is turned into names on the way in, and
 * names into printable text or hexadecimal on the way out. In between, the settings file is chosen
 * and the interface language read. Nothing here keeps state between calls.
 */
#include "cli/command_support.h"

#include <cstdio>

#include <QFileInfo>

#include "base/nativename.h"
#include "base/settingskeys.h"
#include "i18n/edition.h"
#include "settings/settingsstore.h"

namespace marvane::cli {

QStringList commandWords(int argc, char **argv, int from)
{
    QStringList words;
    for (int i = from; i < argc; ++i)
        words << fileNameFromBytes(QByteArray(argv[i]));
    return words;
}

QString settingsPathFor(const QString &given, const SettingsPathProvider &provider,
                        const char *command)
{
    if (given.isEmpty())
        return provider ? provider() : QString();
    const QString notice = settingsFileNotice(given);
    if (!notice.isEmpty())
        std::fprintf(stderr, "marvane %s: %s\n", command,
                     fileNameForDisplay(notice).toUtf8().constData());
    return given;
}

std::optional<QString> nameBytesField(const QString &name)
{
    if (!hasRawBytes(name))
        return std::nullopt;
    // A name of the single byte 0xE9 gives "e9".
    return QString::fromLatin1(fileNameBytes(name).toHex());
}

// The pack named in the settings, or the
// one the window would show at its first start.
bool interfaceIsSimplifiedChinese(const IniFile &settings)
{
    // The link leads to the running binary; canonicalPath resolves it and drops the file name,
    // leaving the program's folder.
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString name
        = settings.readString(inisection::kLanguage, inikey::kDefaultName,
                              firstStartLanguageName(programFolder, desktopLanguage()));
    return name == QStringLiteral("中文简体");
}

QString messageAboutFile(const QString &file, const QString &message, const QString &tag)
{
    // For a.mts and the tag "warning: ", both "no video" and "a.mts: no video" become "a.mts:
    // warning: no video".
    const QString named = file + QStringLiteral(": ");
    const QString rest = message.startsWith(named) ? message.mid(named.size()) : message;
    return fileNameForDisplay(named + tag + rest);
}

} // namespace marvane::cli
