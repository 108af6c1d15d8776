#include "cli/command_support.h"

#include <cstdio>

#include "base/nativename.h"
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
    return QString::fromLatin1(fileNameBytes(name).toHex());
}

} // namespace marvane::cli
