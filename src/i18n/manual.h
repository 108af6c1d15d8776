#pragma once
// The HTML manual: the edition that goes with the language on screen, and where a topic is in it.
// A topic is a page of the edition and an anchor on it; the pages in help/ keep these anchors in
// every edition (scripts/check_manual.py holds them to it). Any thread; manualPage only looks at
// the file system.

#include <QString>
#include <QUrl>

namespace marvane {

namespace manual {

// The topics the program opens, frozen with the manual's anchors.
inline constexpr char kContents[] = "index.html";
inline constexpr char kMoiMissing[] = "moi.html#moi-missing";
inline constexpr char kTimeZoneHint[] = "timezone.html#timezone-hint";
inline constexpr char kAllFilesOffset[] = "fixing-times.html#all-files-offset";
inline constexpr char kDvSingleFile[] = "fixing-times.html#dv-single-file";
inline constexpr char kTimeFormatTokens[] = "timeformat.html#tokens";
inline constexpr char kTimeFormatRefused[] = "timeformat.html#format-refused";
inline constexpr char kDvAviOutput[] = "formats.html#dv-avi";
inline constexpr char kInvalidDate[] = "recording-times.html#invalid-date";
inline constexpr char kDvDates[] = "troubleshooting.html#dv-dates";
inline constexpr char kTaskError[] = "troubleshooting.html#task-error";
inline constexpr char kDifferentResolution[] = "troubleshooting.html#different-resolution";
inline constexpr char kOutputNotWritable[] = "troubleshooting.html#output-not-writable";
inline constexpr char kHelpMissing[] = "troubleshooting.html#help-missing";

inline constexpr const char *kTopics[] = {
    kContents,         kMoiMissing,          kTimeZoneHint,      kAllFilesOffset, kDvSingleFile,
    kTimeFormatTokens, kTimeFormatRefused,   kDvAviOutput,       kInvalidDate,    kDvDates,
    kTaskError,        kDifferentResolution, kOutputNotWritable, kHelpMissing,
};

} // namespace manual

// The edition folder ("en", "zh_CN", "zh_TW") for the pack on screen: the shipped packs by their
// names; no pack means the built-in Simplified Chinese texts; any other pack reads English.
QString manualEdition(const QString &packName);

struct ManualPage
{
    QString file;   // the page's path
    QString anchor; // empty for the top of the page
    bool exists = false;
    QUrl url() const;
};

// The page of topic ("page.html#anchor") in edition under helpFolder.
ManualPage manualPage(const QString &helpFolder, const QString &edition, const QString &topic);

} // namespace marvane
