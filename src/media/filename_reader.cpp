/*
 * Gathers the digits of the file name into one string and reads a date from it, so separators
 * between the parts do not matter.
 */
#include "media/filename_reader.h"

#include <QFileInfo>

namespace marvane {

std::optional<DateParts> readFileNameDate(const QString &path)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    const QString suffix = info.suffix();
    // Left in, the 4 of ".mp4" would count as a digit and could complete a name that has one too
    // few.
    if (!suffix.isEmpty()) {
        const QString extension = QLatin1Char('.') + suffix;
        const int at = name.indexOf(extension);
        if (at >= 0)
            name.remove(at, extension.size());
    }
    QString digits;
    for (const QChar c : name)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    const int from = digits.indexOf(QLatin1String("20"));
    if (from >= 0)
        digits = digits.mid(from);
    // Digits after the fourteenth, such as milliseconds, are ignored.
    if (digits.size() < 14)
        return std::nullopt;
    const auto field = [&digits](int pos, int len) { return digits.mid(pos, len).toInt(); };
    DateParts p;
    p.year = field(0, 4);
    p.month = field(4, 2);
    p.day = field(6, 2);
    p.hour = field(8, 2);
    p.minute = field(10, 2);
    p.second = field(12, 2);
    // Also turns away digits without any "20" that begin with an earlier year, such as
    // 19991231235959.
    if (p.year < 2000 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour > 23
        || p.minute > 59 || p.second > 59)
        return std::nullopt;
    return p;
}

} // namespace marvane
