#include "media/modd_reader.h"

#include <cmath>

#include <QLocale>
#include <QXmlStreamReader>

#include "base/datetime.h"
#include "base/legacydays.h"
#include "base/regularfile.h"
#include "media/sidefile.h"

namespace marvane {

namespace {

// 0100-01-01 .. 9999-12-31 as day counts.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958466.0;

// Moves the reader to the first child element of the current element that has this name; false
// when the current element ends first.
bool enterChild(QXmlStreamReader &xml, QLatin1String name)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == name)
            return true;
        xml.skipCurrentElement();
    }
    return false;
}

} // namespace

std::optional<QString> moddPathFor(const QString &videoPath)
{
    SideFileFinder sideFiles;
    return moddPathFor(videoPath, sideFiles);
}

std::optional<QString> moddPathFor(const QString &videoPath, SideFileFinder &sideFiles)
{
    if (auto p
        = sideFiles.find(replaceExtension(videoPath, QStringLiteral(".modd")), kMaxModdBytes))
        return p;
    return sideFiles.find(videoPath + QStringLiteral(".modd"), kMaxModdBytes);
}

std::optional<LocalTime> parseModd(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    for (const char *level : {"dict", "array", "dict", "real"}) {
        if (!enterChild(xml, QLatin1String(level)))
            return std::nullopt;
    }
    const QString text = xml.readElementText().trimmed();
    if (xml.hasError())
        return std::nullopt;
    bool ok = false;
    double value = QLocale::system().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || value < kFirstDay || value >= kLastDay)
        return std::nullopt;
    // Rounded to the millisecond: the last half millisecond of 9999 would be the year 10000, which
    // no date field can show, and gives none, as a count of 0 does.
    return fromLegacyDays(value);
}

std::optional<LocalTime> readModd(const QString &videoPath)
{
    SideFileFinder sideFiles;
    return readModd(videoPath, sideFiles);
}

std::optional<LocalTime> readModd(const QString &videoPath, SideFileFinder &sideFiles)
{
    const std::optional<QString> path = moddPathFor(videoPath, sideFiles);
    if (!path)
        return std::nullopt;
    const std::optional<QByteArray> data = readSmallRegularFile(*path, kMaxModdBytes);
    if (!data)
        return std::nullopt;
    return parseModd(*data);
}

} // namespace marvane
