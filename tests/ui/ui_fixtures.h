#pragma once
// Tiny media fixtures for the window tests, made with the ffmpeg tool at test time.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace uitest {

// Fixtures are kept in the build tree and made once: each window test runs in its own process.
// A file appears only complete (made under a temporary name, then renamed).
template<typename Maker>
inline QString cachedFixture(const QString &name, Maker make)
{
    const QString folder = QStringLiteral(MARVANE_TOOLS_DIR "/ui_fixtures");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    if (QFile::exists(path))
        return path;
    const QString partial
        = folder
          + QStringLiteral("/partial-%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
    if (!make(partial))
        return {};
    QFile::rename(partial, path); // a concurrent maker may have won; either copy is whole
    QFile::remove(partial);
    return path;
}

inline bool runFfmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")}
                + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An MP4 with a recording date in its metadata: testsrc2 of the given size, rate and length.
inline bool makeMp4(const QString &path, double seconds = 1.0,
                    const QString &size = QStringLiteral("320x240"), int rate = 25,
                    const QString &created = QStringLiteral("2009-03-05T04:34:56Z"))
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=%1:rate=%2").arg(size).arg(rate),
                      QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), QStringLiteral("-metadata"),
                      QStringLiteral("creation_time=%1").arg(created), path});
}

// A long, nearly empty clip (one frame a second) for scrubber arithmetic.
inline bool makeLongClip(const QString &path, int seconds)
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=gray:size=64x48:rate=1"), QStringLiteral("-t"),
                      QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                      QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
}

// A DV-AVI whose frames carry their recording date (raw DV with dates, copied into AVI).
inline bool makeDvAvi(const QString &path,
                      const QString &created = QStringLiteral("2009-03-05T04:34:56Z"))
{
    const QString raw = path + QStringLiteral(".dv");
    const bool ok
        = runFfmpeg({QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("testsrc2=size=720x576:rate=25"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=48000"),
                     QStringLiteral("-frames:v"),
                     QStringLiteral("10"),
                     QStringLiteral("-c:v"),
                     QStringLiteral("dvvideo"),
                     QStringLiteral("-pix_fmt"),
                     QStringLiteral("yuv420p"),
                     QStringLiteral("-c:a"),
                     QStringLiteral("pcm_s16le"),
                     QStringLiteral("-ar"),
                     QStringLiteral("48000"),
                     QStringLiteral("-ac"),
                     QStringLiteral("2"),
                     QStringLiteral("-aspect"),
                     QStringLiteral("4:3"),
                     QStringLiteral("-metadata"),
                     QStringLiteral("creation_time=%1").arg(created),
                     QStringLiteral("-f"),
                     QStringLiteral("dv"),
                     raw})
          && runFfmpeg({QStringLiteral("-i"), raw, QStringLiteral("-c"), QStringLiteral("copy"),
                        QStringLiteral("-field_order"), QStringLiteral("bb"), path});
    QFile::remove(raw);
    return ok;
}

} // namespace uitest
