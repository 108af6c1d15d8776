#include "media/quicktime_creationdate.h"

#include <QRegularExpression>

namespace marvane {

std::optional<ZonedTime> readQuickTimeCreationDate(const MetadataReport &report)
{
    // The report's own text: the normalised one turns the date's dashes into colons.
    const QString &text = report.text();
    if (!text.contains(QLatin1String(kQuickTimeCreationDateKey)))
        return std::nullopt;
    thread_local const QRegularExpression line(
        QStringLiteral("^com\\.apple\\.quicktime\\.creationdate *: *([^\\r\\n]*)$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return parseZonedIsoTime(m.captured(1));
}

} // namespace marvane
