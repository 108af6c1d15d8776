/*
 * Translates Qt date and time formats into the dialect and fills a RegionalSettings from a locale.
 * fromLocale takes the two separators from the short formats first and hands them to each
 * dialectFromQtFormat call, because they decide whether a "/" or ":" stays bare or is quoted.
 * dialectFromQtFormat walks the format once, turning quoted stretches into literals and runs of
 * equal characters into dialect fields. system keeps one result for the whole process.
 */
#include "stamp/regionalsettings.h"

namespace marvane {

namespace {

// Literal text, quoted so that the dialect copies it unchanged.
QString quoted(const QString &text)
{
    // Empty text yields nothing at all instead of a pair of quotes with nothing between them.
    if (text.isEmpty())
        return {};
    // Double quotes by default; single ones when the text holds a double quote, which would
    // otherwise end the literal early.
    const QChar quote = text.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + text + quote;
}

// The first character of a Qt format that is neither a field letter nor part of a quote.
QChar firstSeparator(const QString &qtFormat, QChar fallback)
{
    // "dd.MM.yyyy" gives ".", and "h:mm AP" gives ":". Blanks are passed over, so a format that
    // parts its fields with spaces alone ends at the fallback.
    bool inQuote = false;
    for (const QChar c : qtFormat) {
        // A doubled quote flips the flag twice and so leaves the state as it was.
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

} // namespace

QString dialectFromQtFormat(const QString &qtFormat, QChar dateSeparator, QChar timeSeparator)
{
    QString out;
    const qsizetype n = qtFormat.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // '' is a literal quote; otherwise the text up to the closing quote is literal.
            QString literal;
            ++i;
            if (i < n && qtFormat.at(i) == QLatin1Char('\'')) {
                out += quoted(QStringLiteral("'"));
                ++i;
                continue;
            }
            // Qt's 'o''clock' collects o'clock here and comes out as "o'clock". A quote that is
            // never closed takes everything to the end of the format as literal text.
            while (i < n) {
                if (qtFormat.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qtFormat.at(i++);
            }
            out += quoted(literal);
            continue;
        }
        // Equal characters count as one field, and the comparison is case-sensitive, so "Mm" is
        // two fields.
        qsizetype run = 1;
        while (i + run < n && qtFormat.at(i + run) == c)
            ++run;
        const char16_t u = c.unicode();
        switch (u) {
        case u'd':
            // The run is capped, yet i later moves past all of it: "ddddd" becomes "dddd" with
            // nothing left over.
            out += QString(std::min<qsizetype>(run, 4), QLatin1Char('d'));
            break;
        case u'M':
            out += QString(std::min<qsizetype>(run, 4), QLatin1Char('m'));
            break;
        case u'y':
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'h':
        case u'H':
            // Both cases become the same letter, so AMPM is what still marks a twelve-hour format
            // in the output.
            out += run == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            break;
        case u'm':
            out += run == 1 ? QStringLiteral("n") : QStringLiteral("nn");
            break;
        case u's':
            out += run == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            break;
        case u'z':
            out += run == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
            break;
        case u'A':
        case u'a':
            // "AP", "ap", "A" and "a" all name the locale's designator.
            out += QStringLiteral("AMPM");
            // The P belongs to the designator; left unread, it would reach the default case and be
            // quoted as a letter.
            if (i + run < n
                && (qtFormat.at(i + run) == QLatin1Char('P')
                    || qtFormat.at(i + run) == QLatin1Char('p')))
                ++run;
            break;
        case u't':
            // Time-zone fields: dropped with the blanks ahead of them.
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            break;
        default:
            // A "/" stays bare when it is the date separator, a ":" when it is the time separator.
            // With "." as date separator, "/" is quoted so that it prints as itself. Unclaimed
            // letters are quoted too, or the dialect could take them for fields.
            if ((u == u'/' && dateSeparator == c) || (u == u':' && timeSeparator == c))
                out += QString(run, c);
            else if (c.isLetter() || u == u'/' || u == u':' || u == u'"')
                out += quoted(QString(run, c));
            else
                out += QString(run, c);
            break;
        }
        i += run;
    }
    return out;
}

RegionalSettings RegionalSettings::english()
{
    RegionalSettings r;
    r.shortMonthNames
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    r.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    r.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    r.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return r;
}

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings r;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // These two must be set before the conversions below, which read them. The long formats use
    // the short formats' separators as well.
    r.dateSeparator = firstSeparator(shortDate, QLatin1Char('/'));
    r.timeSeparator = firstSeparator(shortTime, QLatin1Char(':'));
    r.shortDateFormat = dialectFromQtFormat(shortDate, r.dateSeparator, r.timeSeparator);
    r.longDateFormat = dialectFromQtFormat(locale.dateFormat(QLocale::LongFormat), r.dateSeparator,
                                           r.timeSeparator);
    r.shortTimeFormat = dialectFromQtFormat(shortTime, r.dateSeparator, r.timeSeparator);
    r.longTimeFormat = dialectFromQtFormat(locale.timeFormat(QLocale::LongFormat), r.dateSeparator,
                                           r.timeSeparator);
    r.timeAMString = locale.amText();
    r.timePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        r.shortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        r.longMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        // The name arrays start at Sunday: index 0 asks Qt for day 7, index 1 for day 1, Monday.
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday = 1
        r.shortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        r.longDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    // The choice rests on the language alone; script and territory play no part.
    r.eraName
        = locale.language() == QLocale::Chinese ? QStringLiteral("公元") : QStringLiteral("A.D.");
    return r;
}

const RegionalSettings &RegionalSettings::system()
{
    // Initialisation of a local static is thread-safe, so concurrent first calls build it once. A
    // locale change after that is not picked up.
    static const RegionalSettings settings = fromLocale(QLocale::system());
    return settings;
}

} // namespace marvane
