#pragma once
// The clip file that Sony cameras (XAVC S, XAVC HS, NXCAM) write beside each video: "C0001M01.XML"
// for "C0001.MP4", an XML document whose root NonRealTimeMeta holds the local start of the
// recording with its offset (CreationDate value="2022-09-25T11:57:59+10:00") and the camera
// (Device manufacturer="Sony" modelName="ILCE-7M3"). Any thread.
//
// A missing side file gives nothing. One that is there but is no such document (broken, cut
// short, another program's XML, no usable date) gives nothing either, with a note saying why: the
// chain goes on to the next source, and the user can see why this one was passed over.

#include <optional>
#include <variant>

#include <QByteArray>
#include <QString>

#include "media/sidefile.h"
#include "media/zonedtime.h"

namespace marvane {

// The cameras' clip files are a few kilobytes.
inline constexpr qint64 kMaxXavcXmlBytes = 1024 * 1024;

struct XavcClip
{
    ZonedTime creation;
    QString device; // "Sony ILCE-7M3"; empty when the file names none
};

// Why a clip file was passed over, in English: "not well-formed XML (...)".
struct XavcRefusal
{
    QString reason;
};

using XavcReading = std::variant<XavcClip, XavcRefusal>;

XavcReading parseXavcXml(const QByteArray &xml);

struct XavcSideFile
{
    QString path;
    XavcReading reading;
};

// The clip file of a video: "<name>M01.XML" beside "<name>.MP4", in any letter case.
std::optional<XavcSideFile> readXavcSideFile(const QString &videoPath, SideFileFinder &sideFiles);

} // namespace marvane
