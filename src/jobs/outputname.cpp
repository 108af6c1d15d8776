#include "jobs/outputname.h"

#include "stamp/timeformat.h"

namespace marvane {

namespace {

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString fixedTimeName(LocalTime value, bool keepPath)
{
    const DateParts p = decodeDateTime(value);
    const QString date = QStringLiteral("%1.%2.%3")
                             .arg(p.year, 4, 10, QLatin1Char('0'))
                             .arg(two(p.month), two(p.day));
    if (keepPath)
        return date + QLatin1Char(' ') + two(p.hour) + QLatin1Char('.') + two(p.minute)
               + QLatin1Char('.') + two(p.second);
    return date + QLatin1Char(' ') + two(p.hour) + two(p.minute) + two(p.second);
}

bool refusedInName(QChar c)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || kRefused.contains(c);
}

} // namespace

QString timeName(LocalTime start, bool keepPath, const QString &pattern, const QString &sourcePath)
{
    if (pattern.isEmpty())
        return fixedTimeName(start, keepPath);
    // The source's name goes in as it is, never through the format, whose letters it may hold.
    const QStringList pieces = pattern.split(kSourceNameToken.toString());
    QString name;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            name += baseName(sourcePath);
        // An empty format means the full default date and time to the formatter: not here.
        if (pieces[i].isEmpty())
            continue;
        QString piece = formatDateTime(pieces[i], start);
        piece.replace(kLineSeparator.toString(), QStringLiteral(" "), Qt::CaseInsensitive);
        name += piece;
    }
    for (QChar &c : name)
        if (refusedInName(c))
            c = QLatin1Char('_');
    name = name.trimmed();
    // A name of only dots would be the folder itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fixedTimeName(start, keepPath);
    return name;
}

QString baseName(const QString &sourcePath)
{
    QString name = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

} // namespace marvane
