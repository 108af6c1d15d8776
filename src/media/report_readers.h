#pragma once
// Small readers over the MediaInfo report text (see mediainfo_report.h): duration, rotation,
// interlacing, aspect and frame rate. Text searches ignore case. Pure functions, any thread; an
// empty or foreign report gives 0, "NO" or an empty text, never an error.

#include <cstdint>

#include <QString>

namespace marvane {

// The report with its field padding collapsed and date separators turned into colons, so that
// "Encoded date<padding>: 2009-03-05 04:34:56 UTC" reads "Encoded date : 2009:03:05 04:34:56 UTC".
QString normaliseReport(const QString &report);

// Milliseconds of the first "Duration" line (its integer part), 0 when absent.
int64_t reportDurationMs(const QString &report);
// Degrees of the first "Rotation" line, rounded; 0 when absent or not a number.
int readRotation(const QString &report);
QString interlacedText(const QString &report);    // "YES"/"NO"
QString displayAspectText(const QString &report); // "16:9", "1.778" ... or empty
QString frameRateText(const QString &report);     // up to 6 characters, "25.000", or empty
QString is16x9Text(const QString &report);        // "YES"/"NO"
QString is4x3Text(const QString &report);         // "YES"/"NO"

} // namespace marvane
