#pragma once
// The camera-like clips of tools/make_media_fixtures, made once per build tree and shared by the
// tests that read them (ctest runs each test in its own process, often two at once).

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QString>

inline QString mediaFixtureDir()
{
    static const QString dir = [] {
        const QString tool = QStringLiteral(MARVANE_TOOLS_DIR "/make_media_fixtures");
        const QString out = QStringLiteral(MARVANE_TOOLS_DIR "/test-fixtures/media");
        QDir().mkpath(out);
        QLockFile lock(out + QStringLiteral("/.lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock())
            return QString();
        // Remade whenever the maker's source changed (its binary is relinked with every core
        // change, which would remake them needlessly).
        const QString stamp = out + QStringLiteral("/.stamp");
        const QFileInfo toolInfo(
            QStringLiteral(MARVANE_SOURCE_DIR "/tools/make_media_fixtures.cpp")),
            stampInfo(stamp);
        if (!stampInfo.exists() || stampInfo.lastModified() < toolInfo.lastModified()) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(tool, {out});
            if (!p.waitForFinished(120000) || p.exitCode() != 0)
                return QString();
            QFile f(stamp);
            if (!f.open(QIODevice::WriteOnly))
                return QString();
        }
        return out;
    }();
    return dir;
}

inline QString mediaFixture(const char *name)
{
    return mediaFixtureDir() + QLatin1Char('/') + QLatin1String(name);
}
