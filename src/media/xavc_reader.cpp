/*
 * Finds the clip file beside a video and takes the recording start and the camera name from its
 * XML. readXavcSideFile hands the bytes to parseXavcXml, which returns either a clip or a refusal;
 * a file that was found but refused still reports its path with the reason.
 */
#include "media/xavc_reader.h"

#include <QXmlStreamReader>

#include "base/regularfile.h"

namespace marvane {

XavcReading parseXavcXml(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement())
        return XavcRefusal{QStringLiteral("no XML document")};
    if (xml.name() != QLatin1String("NonRealTimeMeta"))
        return XavcRefusal{QStringLiteral("not a camera clip file (root element %1)")
                               .arg(xml.name().toString().left(40))};
    std::optional<ZonedTime> creation;
    // Kept apart from creation so that an unreadable date and a missing element get different
    // reasons, and so that the first CreationDate counts even when it cannot be parsed.
    bool creationSeen = false;
    QString device;
    // The elements sit directly under the root; their order differs between camera generations.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("CreationDate") && !creationSeen) {
            creationSeen = true;
            creation = parseZonedIsoTime(xml.attributes().value(QLatin1String("value")).toString());
        } else if (xml.name() == QLatin1String("Device") && device.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            // The outer trim drops the joining space when one attribute is missing; with both
            // missing the name stays empty and a later Device element may supply it.
            device = (a.value(QLatin1String("manufacturer")).toString().trimmed() + QLatin1Char(' ')
                      + a.value(QLatin1String("modelName")).toString().trimmed())
                         .trimmed()
                         .left(80);
        }
        // Moves past the element's end; otherwise the next read would enter its children or stop
        // the loop at its end tag.
        xml.skipCurrentElement();
    }
    // A document cut short is refused as a whole, even past its date: a half-written file may
    // hold the values of another clip.
    if (xml.hasError())
        return XavcRefusal{QStringLiteral("not well-formed XML (%1)").arg(xml.errorString())};
    if (!creationSeen)
        return XavcRefusal{QStringLiteral("no CreationDate element")};
    if (!creation)
        return XavcRefusal{QStringLiteral("CreationDate is no date and time with its offset")};
    return XavcClip{*creation, device};
}

std::optional<XavcSideFile> readXavcSideFile(const QString &videoPath, SideFileFinder &sideFiles)
{
    // The suffix has no dot, so "C0001.MP4" becomes "C0001M01.XML".
    const QString wanted = replaceExtension(videoPath, QStringLiteral("M01.XML"));
    const std::optional<QString> path = sideFiles.find(wanted, kMaxXavcXmlBytes);
    if (!path)
        return std::nullopt;
    const std::optional<QByteArray> data = readSmallRegularFile(*path, kMaxXavcXmlBytes);
    if (!data)
        return XavcSideFile{*path, XavcRefusal{QStringLiteral("cannot be read")}};
    return XavcSideFile{*path, parseXavcXml(*data)};
}

} // namespace marvane
