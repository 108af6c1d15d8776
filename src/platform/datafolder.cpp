#include "platform/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace marvane {

DataFolderEnvironment DataFolderEnvironment::fromSystem()
{
    DataFolderEnvironment env;
    env.programFolder = marvane::programFolder();
    env.overrideFolder = qEnvironmentVariable("MARVANE_DATA_DIR");
    env.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and must be ignored.
    if (env.configHome.isEmpty() || QDir::isRelativePath(env.configHome))
        env.configHome = QDir::homePath() + QStringLiteral("/.config");
    return env;
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (or in tools without one).
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString withTrailingSlash(const QString &folder)
{
    QString out = folder;
    while (out.size() > 1 && out.endsWith(QLatin1Char('/')))
        out.chop(1);
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

bool haswriteaccess(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QDir().mkpath(folder);
    QFile probe(QDir(folder).filePath(QStringLiteral("write_access_test.txt")));
    const QByteArray line = "Test whether you have write access\n";
    const bool written = probe.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && probe.write(line) == line.size() && probe.flush();
    probe.close();
    if (probe.exists())
        probe.remove();
    return written;
}

QString getdatafolder(const QString &name, const DataFolderEnvironment &env)
{
    // A data folder named outright that cannot be used falls back to the ordinary rule rather
    // than leaving the program without a place for its settings.
    if (!env.overrideFolder.isEmpty() && haswriteaccess(env.overrideFolder))
        return withTrailingSlash(QDir(env.overrideFolder).absolutePath());
    if (haswriteaccess(env.programFolder))
        return withTrailingSlash(env.programFolder);
    const QString folder = QDir(env.configHome).filePath(name);
    QDir().mkpath(folder);
    return withTrailingSlash(folder);
}

QString getdatafolder(const QString &name)
{
    return getdatafolder(name, DataFolderEnvironment::fromSystem());
}

QString virtualstorefolder()
{
    return QString();
}

} // namespace marvane
