#include "media/quicktime_creationdate.h"

#include <QRegularExpression>

namespace marvane {

std::optional<ZonedTime> readQuickTimeCreationDate(const MetadataReport &report)
{
    // The report's own text: the normalised one turns the date's dashes into colons.
    const QString &text = report.text();
    thread_local const QRegularExpression keyLine(
        QStringLiteral("^com\\.apple\\.quicktime\\.creationdate *: *([^\\r\\n]*)$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // Later releases of the library list the key as the file's recording date, as written.
    thread_local const QRegularExpression recordedLine(
        QStringLiteral("^Recorded date *: *(\\d{4}-\\d{2}-\\d{2}T[^\\r\\n]*)$"),
        QRegularExpression::MultilineOption);
    if (text.contains(QLatin1String(kQuickTimeCreationDateKey))) {
        const QRegularExpressionMatch m = keyLine.match(text);
        if (m.hasMatch())
            return parseZonedIsoTime(m.captured(1));
    }
    if (text.contains(QLatin1String("Recorded date"))) {
        const QRegularExpressionMatch m = recordedLine.match(text);
        if (m.hasMatch())
            return parseZonedIsoTime(m.captured(1));
    }
    return std::nullopt;
}

} // namespace marvane
