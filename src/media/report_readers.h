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

// One file's report as the readers take it: the text as the library wrote it, and that text
// normalised, which is made once here rather than by each reader that searches it.
class MetadataReport
{
public:
    MetadataReport() = default;
    explicit MetadataReport(QString text);

    const QString &text() const { return m_text; }
    const QString &normalised() const { return m_normalised; }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
    QString m_normalised;
};

// Milliseconds of the first "Duration" line (its integer part), 0 when absent.
int64_t reportDurationMs(const MetadataReport &report);
// Degrees of the first "Rotation" line, rounded; 0 when absent or not a number.
int readRotation(const MetadataReport &report);
QString interlacedText(const MetadataReport &report);    // "YES"/"NO"
QString displayAspectText(const MetadataReport &report); // "16:9", "1.778" ... or empty
QString frameRateText(const MetadataReport &report);     // up to 6 characters, "25.000", or empty
QString is16x9Text(const MetadataReport &report);        // "YES"/"NO"
QString is4x3Text(const MetadataReport &report);         // "YES"/"NO"

} // namespace marvane
