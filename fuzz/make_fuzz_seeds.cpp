// Writes the seed inputs of the fuzz targets that come from the program itself: pieces of the
// fixture makers' media files (the record-bearing packet, DIF blocks, side files), the metadata
// reports of those files, cut-down language packs, the settings and scheme files the program
// writes and the ready-made time formats.
//
//   make_fuzz_seeds FIXTURES_DIR LANGUAGES_DIR OUT_DIR
// FIXTURES_DIR holds what "make_media_fixtures FIXTURES_DIR" made. Seeds go to OUT_DIR/<target>/.
// Exit status 0 when every seed was written, 1 otherwise.

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "av/libav_handles.h"
#include "av/mediainfo_report.h"
#include "fuzz_support.h"
#include "settings/options.h"
#include "settings/settingsstore.h"
#include "settings/timeformats.h"

namespace {

using namespace marvane;

// Seeds stay small: the fuzzer mutates every byte, and the readers look at the first kilobytes.
constexpr qsizetype kMaxSeed = 4096;

class Seeds
{
public:
    explicit Seeds(QString out)
        : m_out(std::move(out))
    {
    }

    void write(const QString &target, const QString &name, const QByteArray &bytes)
    {
        const QString dir = QDir(m_out).filePath(target);
        QFile file(QDir(dir).filePath(name));
        if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly)
            || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
            m_ok = false;
        }
    }

    void fail(const QString &why)
    {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", qPrintable(why));
        m_ok = false;
    }

    bool ok() const { return m_ok; }

private:
    QString m_out;
    bool m_ok = true;
};

QByteArray readFile(const QString &path, Seeds &seeds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        seeds.fail(QStringLiteral("cannot read %1").arg(path));
        return {};
    }
    return file.readAll();
}

// The first key-frame packet of the first video stream: where the camera puts its record.
void mdpmSeeds(const QString &fixtures, Seeds &seeds)
{
    const QByteArray path = QDir(fixtures).filePath(QStringLiteral("00001.MTS")).toUtf8();
    av::FormatInputPtr input = av::openInput(path.constData());
    if (!input || avformat_find_stream_info(input.get(), nullptr) < 0)
        return seeds.fail(QStringLiteral("cannot open %1").arg(QString::fromUtf8(path)));
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    av::PacketPtr pkt = av::makePacket();
    while (video >= 0 && pkt && av_read_frame(input.get(), pkt.get()) >= 0) {
        av::PacketUnref unref(pkt.get());
        if (pkt->stream_index != video || !(pkt->flags & AV_PKT_FLAG_KEY))
            continue;
        const QByteArray packet(reinterpret_cast<const char *>(pkt->data), pkt->size);
        seeds.write(QStringLiteral("mdpm"), QStringLiteral("keyframe_head"), packet.left(kMaxSeed));
        return;
    }
    seeds.fail(QStringLiteral("no key frame in %1").arg(QString::fromUtf8(path)));
}

// DIF blocks of both takes of the tape: the header, subcode and video auxiliary blocks of the
// first sequence, and a whole sequence of twelve (its audio and video blocks too).
void difSeeds(const QString &fixtures, Seeds &seeds)
{
    const QByteArray tape = readFile(QDir(fixtures).filePath(QStringLiteral("tape.dv")), seeds);
    constexpr qsizetype kBlock = 80, kSequence = 150 * kBlock, kPalFrame = 12 * kSequence;
    if (tape.size() < 2 * kPalFrame)
        return seeds.fail(QStringLiteral("tape.dv holds less than two frames"));
    const qsizetype secondTake = tape.size() - kPalFrame;
    seeds.write(QStringLiteral("difpacks"), QStringLiteral("take1_aux_blocks"),
                tape.left(6 * kBlock));
    seeds.write(QStringLiteral("difpacks"), QStringLiteral("take2_aux_blocks"),
                tape.mid(secondTake, 6 * kBlock));
    seeds.write(QStringLiteral("difpacks"), QStringLiteral("take1_sequence"), tape.left(kSequence));
}

void sideFileSeeds(const QString &fixtures, Seeds &seeds)
{
    seeds.write(QStringLiteral("moi"), QStringLiteral("MOV001.MOI"),
                readFile(QDir(fixtures).filePath(QStringLiteral("MOV001.MOI")), seeds));
    seeds.write(QStringLiteral("modd"), QStringLiteral("MAH01234.MODD"),
                readFile(QDir(fixtures).filePath(QStringLiteral("MAH01234.MODD")), seeds));
    // A whole clip file and one cut short.
    for (const char *name : {"C0001M01.XML", "C0002m01.xml"})
        seeds.write(QStringLiteral("xavcxml"), QLatin1String(name),
                    readFile(QDir(fixtures).filePath(QLatin1String(name)), seeds));
    // The head of a drone's frame subtitles (its clock jumps at the 26th cue), and a user's own.
    seeds.write(QStringLiteral("djisrt"), QStringLiteral("DJI_0001.SRT"),
                readFile(QDir(fixtures).filePath(QStringLiteral("DJI_0001.SRT")), seeds)
                    .left(kMaxSeed * 2));
    seeds.write(QStringLiteral("djisrt"), QStringLiteral("DJI_0002.srt"),
                readFile(QDir(fixtures).filePath(QStringLiteral("DJI_0002.srt")), seeds));
}

// The phone's creation-date key as the report lists it for the phone's clip.
void quickTimeDateSeeds(const QString &fixtures, Seeds &seeds)
{
    const QString report = getfileinfo(QDir(fixtures).filePath(QStringLiteral("IMG_0001.MOV")));
    const QString key = QStringLiteral("com.apple.quicktime.creationdate");
    const qsizetype at = report.indexOf(key);
    if (at < 0)
        return seeds.fail(QStringLiteral("no %1 in the report of IMG_0001.MOV").arg(key));
    const qsizetype colon = report.indexOf(QLatin1Char(':'), at);
    const qsizetype end = report.indexOf(QLatin1Char('\n'), colon);
    seeds.write(QStringLiteral("quicktimedate"), QStringLiteral("IMG_0001.MOV"),
                report.mid(colon + 1, end - colon - 1).trimmed().toUtf8());
}

// The reports the program reads, made by the program's own report call.
void reportSeeds(const QString &fixtures, Seeds &seeds)
{
    const QStringList files = QDir(fixtures).entryList(QDir::Files, QDir::Name);
    for (const QString &name : files) {
        if (name.endsWith(QLatin1String(".MOI"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".MODD"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".SRT"), Qt::CaseInsensitive))
            continue;
        const QString report = getfileinfo(QDir(fixtures).filePath(name));
        if (report.isEmpty())
            return seeds.fail(QStringLiteral("no report for %1").arg(name));
        seeds.write(QStringLiteral("report"), name + QStringLiteral(".txt"),
                    report.toUtf8().left(kMaxSeed * 2));
    }
}

// Each shipped pack cut to its first items of every section, as UTF-8 and as UTF-16LE.
void packSeeds(const QString &languages, Seeds &seeds)
{
    const QStringList packs = QDir(languages).entryList({QStringLiteral("*.ini")}, QDir::Files);
    if (packs.isEmpty())
        return seeds.fail(QStringLiteral("no language packs in %1").arg(languages));
    int n = 0;
    for (const QString &name : packs) {
        const QString text = QString::fromUtf8(readFile(QDir(languages).filePath(name), seeds));
        QString cut;
        int itemsInSection = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const bool section = line.startsWith(QLatin1Char('['));
            itemsInSection = section ? 0 : itemsInSection + 1;
            if (itemsInSection <= 3)
                cut += line + QLatin1Char('\n');
        }
        const QString base = QStringLiteral("pack%1").arg(++n);
        seeds.write(QStringLiteral("languagepack"), base + QStringLiteral(".ini"), cut.toUtf8());
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        seeds.write(QStringLiteral("languagepack"), base + QStringLiteral("_utf16.ini"),
                    QByteArray("\xFF\xFE", 2) + QByteArray(utf16(cut)));
    }
}

// The settings file and a scheme file as the program writes them.
void iniSeeds(Seeds &seeds)
{
    QTemporaryDir dir;
    Options options;
    options.outputFolder = dir.path();
    options.timeFormat = defaultTimeFormat(LanguageSlot::English);
    SettingsInputs inputs;
    inputs.frame = {1920, 1080};
    inputs.language = LanguageSlot::English;
    inputs.processors = 2;
    const QString settings = dir.filePath(QStringLiteral("configx.ini"));
    const QString scheme = dir.filePath(QStringLiteral("scheme.ini"));
    if (!saveSettings(settings, options, inputs).ok || !saveScheme(scheme, options, inputs).ok)
        return seeds.fail(QStringLiteral("cannot write the settings seeds"));
    for (const QString &path : {settings, scheme}) {
        const QByteArray bytes = readFile(path, seeds);
        const QString name = QFileInfo(path).fileName();
        seeds.write(QStringLiteral("inifile"), name, bytes);
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        seeds.write(QStringLiteral("inifile"), QStringLiteral("utf16_") + name,
                    QByteArray("\xFF\xFE", 2) + QByteArray(utf16(QString::fromUtf8(bytes))));
    }
}

void timeFormatSeeds(Seeds &seeds)
{
    int n = 0;
    for (const LanguageSlot slot : {LanguageSlot::SimplifiedChinese, LanguageSlot::English,
                                    LanguageSlot::TraditionalChinese}) {
        for (const QString &format : timeFormatList(slot))
            seeds.write(QStringLiteral("timeformat"),
                        QStringLiteral("list%1").arg(++n, 2, 10, QLatin1Char('0')),
                        format.toUtf8());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fputs("usage: make_fuzz_seeds FIXTURES_DIR LANGUAGES_DIR OUT_DIR\n", stderr);
        return 2;
    }
    fuzz::quietQtMessages();
    Seeds seeds(args[2]);
    mdpmSeeds(args[0], seeds);
    difSeeds(args[0], seeds);
    sideFileSeeds(args[0], seeds);
    reportSeeds(args[0], seeds);
    quickTimeDateSeeds(args[0], seeds);
    packSeeds(args[1], seeds);
    iniSeeds(seeds);
    timeFormatSeeds(seeds);
    return seeds.ok() ? 0 : 1;
}
