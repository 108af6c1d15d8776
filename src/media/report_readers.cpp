#include "media/report_readers.h"

#include <cmath>
#include <utility>

#include <QRegularExpression>
#include <QStringList>

namespace marvane {

namespace {

// A report field name padded to the value column: name, blanks to 41 characters, ": ".
QString fieldPrefix(const char *name)
{
    QString prefix = QString::fromLatin1(name);
    prefix = prefix.leftJustified(41, QLatin1Char(' '));
    prefix += QLatin1String(": ");
    return prefix;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

QString normaliseReport(const QString &report)
{
    // One pass over the text, giving what this chain of whole-text replacements has always given
    // (the readers' patterns are written against it): ":" -> "&$*", "/" -> ":", "-" -> ":",
    // ": " -> " ", "&$*" -> ":", then "  " -> " " eleven times. It runs over every report, several
    // times per file, and the chain made about thirty copies of the text each time.
    static constexpr qsizetype kSpacePasses = 11;
    const QChar *const begin = report.constData();
    const qsizetype size = report.size();
    QString text;
    text.reserve(size);
    qsizetype spaces = 0; // the run of blanks not yet written
    const auto flushSpaces = [&] {
        // Each pass halves a run, rounding up.
        if (spaces > 0)
            text.append(QString((spaces + (qsizetype(1) << kSpacePasses) - 1) >> kSpacePasses,
                                QLatin1Char(' ')));
        spaces = 0;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = begin[i];
        if (c == QLatin1Char(' ')) {
            ++spaces;
            continue;
        }
        if (c == QLatin1Char('/') || c == QLatin1Char('-')) {
            // A separator before a blank disappears; the blank stays.
            if (i + 1 < size && begin[i + 1] == QLatin1Char(' '))
                continue;
            flushSpaces();
            text.append(QLatin1Char(':'));
            continue;
        }
        flushSpaces();
        if (c == QLatin1Char('&') && i + 2 < size && begin[i + 1] == QLatin1Char('$')
            && begin[i + 2] == QLatin1Char('*')) {
            // The chain's placeholder for a colon, met in the text itself.
            text.append(QLatin1Char(':'));
            i += 2;
            continue;
        }
        text.append(c);
    }
    flushSpaces();
    return text;
}

MetadataReport::MetadataReport(QString text)
    : m_text(std::move(text))
    , m_normalised(normaliseReport(m_text))
{
}

int64_t reportDurationMs(const MetadataReport &report)
{
    if (report.isEmpty())
        return 0;
    // "\D" matches the capital D of the field name.
    static const QRegularExpression re(QStringLiteral("\\Duration : (\\d+)"));
    const QRegularExpressionMatch m = re.match(report.normalised());
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qlonglong ms = m.captured(1).toLongLong(&ok);
    return ok ? ms : 0;
}

int readRotation(const MetadataReport &metadata)
{
    const QString &report = metadata.text();
    static const QString prefix = fieldPrefix("Rotation");
    const int at = report.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    QString value = report.mid(at + prefix.size(), 3);
    value.remove(QChar(0x00B0));
    bool ok = false;
    const double degrees = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(degrees))
        return 0;
    return int(std::nearbyint(degrees));
}

QString interlacedText(const MetadataReport &metadata)
{
    const QString &report = metadata.text();
    return yesNo(report.contains(QLatin1String(": Interlaced"), Qt::CaseInsensitive));
}

QString displayAspectText(const MetadataReport &metadata)
{
    const QString &report = metadata.text();
    static const QString prefix = fieldPrefix("Display aspect ratio");
    // The first line that names the field: the one holding its first mention.
    const qsizetype at
        = report.indexOf(QLatin1String("Display aspect ratio"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype start = report.lastIndexOf(QLatin1Char('\n'), at) + 1;
    const qsizetype end = report.indexOf(QLatin1Char('\n'), at);
    QString value = report.mid(start, end < 0 ? -1 : end - start);
    value.remove(prefix, Qt::CaseInsensitive);
    value.remove(QLatin1Char(' '));
    value.remove(QLatin1Char('\r'));
    return value;
}

QString frameRateText(const MetadataReport &metadata)
{
    const QString &report = metadata.text();
    static const QString prefix = fieldPrefix("Frame rate");
    const int at = report.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString value = report.mid(at + prefix.size(), 6);
    // A value shorter than six characters ends at its line.
    const int eol = value.indexOf(QLatin1Char('\n'));
    if (eol >= 0)
        value.truncate(eol);
    return value;
}

QString is16x9Text(const MetadataReport &metadata)
{
    const QString &report = metadata.text();
    return yesNo(report.contains(QLatin1String(": 16:9"), Qt::CaseInsensitive));
}

QString is4x3Text(const MetadataReport &metadata)
{
    const QString &report = metadata.text();
    return yesNo(report.contains(QLatin1String(": 4:3"), Qt::CaseInsensitive));
}

} // namespace marvane
