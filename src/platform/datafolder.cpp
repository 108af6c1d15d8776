#include "platform/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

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
    const QByteArray line = "Test whether you have write access\n";
    const auto proves = [&line](QFile &probe) {
        const bool written = probe.write(line) == line.size() && probe.flush();
        probe.close();
        probe.remove();
        return written;
    };
    // NewOnly, so that a file of the user's that happens to carry the probe's name is never
    // truncated or deleted; the test then writes a file of its own making instead.
    QFile probe(QDir(folder).filePath(QStringLiteral("write_access_test.txt")));
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return proves(probe);
    if (!probe.exists())
        return false;
    QTemporaryFile own(QDir(folder).filePath(QStringLiteral("write_access_test-XXXXXX.txt")));
    own.setAutoRemove(false);
    return own.open() && proves(own);
}

namespace {

// The one rule of the data folder; usable says whether a folder can take the data.
template<typename Usable>
QString chooseDataFolder(const QString &name, const DataFolderEnvironment &env, Usable usable)
{
    // A data folder named outright that cannot be used falls back to the ordinary rule rather
    // than leaving the program without a place for its settings.
    if (!env.overrideFolder.isEmpty() && usable(env.overrideFolder))
        return withTrailingSlash(QDir(env.overrideFolder).absolutePath());
    // Being writable alone does not make the program folder a data folder: run as root, an
    // installed program would otherwise write its settings into /usr/bin.
    const bool portable
        = !env.programFolder.isEmpty()
          && QFileInfo(QDir(env.programFolder).filePath(QLatin1String(kPortableMarkerFile)))
                 .isFile();
    if (portable && usable(env.programFolder))
        return withTrailingSlash(env.programFolder);
    return withTrailingSlash(QDir(env.configHome).filePath(name));
}

bool looksWritable(const QString &folder)
{
    QFileInfo info(QDir(folder).absolutePath());
    while (!info.exists() && !info.isRoot())
        info = QFileInfo(info.absolutePath());
    return info.isDir() && info.isWritable();
}

} // namespace

QString getdatafolder(const QString &name, const DataFolderEnvironment &env)
{
    const QString folder = chooseDataFolder(name, env, haswriteaccess);
    QDir().mkpath(folder);
    return folder;
}

QString likelyDataFolder(const QString &name, const DataFolderEnvironment &env)
{
    return chooseDataFolder(name, env, looksWritable);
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
