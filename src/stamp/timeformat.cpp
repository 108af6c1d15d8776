#include "stamp/timeformat.h"

#include <cmath>

namespace marvane {

namespace {

// Only a to z are folded, by the fixed distance of 32 between the cases; other letters pass
// unchanged and match no token.
QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = upper(c).unicode();
    return u >= u'A' && u <= u'Z';
}

bool startsWithNoCase(QStringView text, qsizetype at, QStringView word)
{
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

QString number(int value, int digits)
{
    // Padding fills up but does not cut: 7 with two digits gives "07", while 12 with one digit
    // stays "12".
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

class Formatter
{
public:
    Formatter(LocalTime value, const RegionalSettings &regional)
        : m_parts(decodeDateTime(value))
        , m_regional(regional)
    {
    }

    QString run(const QString &format)
    {
        appendFormat(format.isEmpty() ? QStringLiteral("c") : format);
        return m_out;
    }

private:
    int dayOfWeek() const // 0 = Sunday
    {
        // A date that cannot be encoded counts as Sunday, so the result is still a valid index
        // into the day names.
        const auto date = tryEncodeDate(m_parts.year, m_parts.month, m_parts.day);
        if (!date)
            return 0;
        return int(std::chrono::weekday{*date}.c_encoding());
    }

    void appendFormat(QStringView format)
    {
        // Composite formats expand only once below the caller's format.
        if (m_level >= 2)
            return;
        ++m_level;
        QChar lastToken = QLatin1Char(' ');
        bool use12HourClock = false;
        const qsizetype n = format.size();
        qsizetype pos = 0;
        while (pos < n) {
            const QChar starter = format.at(pos++);
            QChar token = upper(starter);
            if (isAsciiLetter(token)) {
                // Separators leave lastToken alone, so in "hh:mm" the m still follows an h and
                // means minutes. In "hh:mm mm" the first run has become N, so the second prints
                // the month.
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                    token = QLatin1Char('N');
                lastToken = token;
            }
            // Takes in the rest of the run, in either case, and leaves pos on the next token. The
            // g and c branches call it without using the length, or their runs would be handled
            // letter by letter.
            auto count = [&] {
                qsizetype c = 1;
                while (pos < n && upper(format.at(pos)) == upper(starter)) {
                    ++pos;
                    ++c;
                }
                return int(c);
            };
            switch (token.unicode()) {
            case u'Y': {
                const int c = count();
                m_out += c <= 2 ? number(m_parts.year % 100, 2) : number(m_parts.year, 4);
                break;
            }
            case u'G':
                count();
                m_out += m_regional.eraName;
                break;
            case u'E': {
                const int c = count();
                m_out += c <= 2 ? number(m_parts.year % 100, 2) : number(m_parts.year, 4);
                break;
            }
            case u'M': {
                const int c = count();
                if (c <= 2)
                    m_out += number(m_parts.month, c);
                else if (c == 3)
                    m_out += m_regional.shortMonthNames[size_t(m_parts.month - 1)];
                else
                    m_out += m_regional.longMonthNames[size_t(m_parts.month - 1)];
                break;
            }
            case u'D': {
                const int c = count();
                if (c <= 2)
                    m_out += number(m_parts.day, c);
                else if (c == 3)
                    m_out += m_regional.shortDayNames[size_t(dayOfWeek())];
                else if (c == 4)
                    m_out += m_regional.longDayNames[size_t(dayOfWeek())];
                else if (c == 5)
                    appendFormat(m_regional.shortDateFormat);
                else
                    appendFormat(m_regional.longDateFormat);
                break;
            }
            case u'H': {
                const int c = count();
                // The scan starts after this run, and a hit holds for the rest of this format
                // string. At hour 15, "hh:nn am/pm" finds the a ahead and prints "03".
                if (switchesTo12Hours(format, pos))
                    use12HourClock = true;
                int hour = m_parts.hour;
                if (use12HourClock) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                m_out += number(hour, std::min(c, 2));
                break;
            }
            case u'N':
                m_out += number(m_parts.minute, std::min(count(), 2));
                break;
            case u'S':
                m_out += number(m_parts.second, std::min(count(), 2));
                break;
            case u'Z':
                m_out += number(m_parts.millisecond, std::min(count(), 3));
                break;
            case u'T':
                appendFormat(count() == 1 ? m_regional.shortTimeFormat : m_regional.longTimeFormat);
                break;
            case u'A': {
                // The branches compare from the a itself and set pos by the length they matched.
                // "aaaa" has to be tried before "aaa", which would match its first three letters
                // and leave one over.
                const qsizetype at = pos - 1;
                const bool pm = m_parts.hour >= 12;
                if (startsWithNoCase(format, at, u"am/pm")) {
                    // The half is copied out of the format and so keeps the caller's case: at
                    // 15:00 "AM/PM" prints "PM" and "am/pm" prints "pm".
                    m_out += format.mid(pm ? at + 3 : at, 2);
                    pos = at + 5;
                    use12HourClock = true;
                } else if (startsWithNoCase(format, at, u"a/p")) {
                    m_out += format.mid(pm ? at + 2 : at, 1);
                    pos = at + 3;
                    use12HourClock = true;
                } else if (startsWithNoCase(format, at, u"ampm")) {
                    m_out += pm ? m_regional.timePMString : m_regional.timeAMString;
                    pos = at + 4;
                    use12HourClock = true;
                } else if (startsWithNoCase(format, at, u"aaaa")) {
                    m_out += m_regional.longDayNames[size_t(dayOfWeek())];
                    pos = at + 4;
                } else if (startsWithNoCase(format, at, u"aaa")) {
                    m_out += m_regional.shortDayNames[size_t(dayOfWeek())];
                    pos = at + 3;
                } else {
                    m_out += starter;
                }
                break;
            }
            case u'C':
                count();
                appendFormat(m_regional.shortDateFormat);
                // Milliseconds do not count: half a second past midnight still prints the date
                // alone.
                if (m_parts.hour != 0 || m_parts.minute != 0 || m_parts.second != 0) {
                    m_out += QLatin1Char(' ');
                    appendFormat(m_regional.longTimeFormat);
                }
                break;
            case u'/':
                m_out += m_regional.dateSeparator;
                break;
            case u':':
                m_out += m_regional.timeSeparator;
                break;
            case u'\'':
            case u'"': {
                // Only the same mark closes the text, so the other kind can stand inside it.
                // Without a closing mark the literal runs to the end of the format.
                const qsizetype start = pos;
                while (pos < n && format.at(pos) != starter)
                    ++pos;
                m_out += format.mid(start, pos - start);
                if (pos < n)
                    ++pos; // the closing quote
                break;
            }
            default:
                // The character goes out as written, not as the upper-case token. A letter copied
                // here has still become lastToken, so an m after it is a month again.
                m_out += starter;
                break;
            }
        }
        --m_level;
    }

    // Whether the first "a" after an hour token (outside quotes, before any further "h") begins
    // am/pm, a/p or ampm.
    static bool switchesTo12Hours(QStringView format, qsizetype from)
    {
        bool betweenQuotes = false;
        for (qsizetype p = from; p < format.size(); ++p) {
            const QChar c = format.at(p);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                betweenQuotes = !betweenQuotes;
            } else if (upper(c) == QLatin1Char('H')) {
                // The am/pm belongs to the nearest h before it: in "h h am/pm" the first h stops
                // here and prints the 24-hour value, and the second finds the a.
                return false;
            } else if (upper(c) == QLatin1Char('A') && !betweenQuotes) {
                return startsWithNoCase(format, p, u"am/pm") || startsWithNoCase(format, p, u"a/p")
                       || startsWithNoCase(format, p, u"ampm");
            }
        }
        return false;
    }

    DateParts m_parts;
    const RegionalSettings &m_regional;
    QString m_out;
    // Depth of nested appendFormat calls: 1 for the caller's format, 2 for a regional format it
    // names. A composite token at depth 2 adds nothing, so a regional format that names itself
    // cannot recurse without end.
    int m_level = 0;
};

} // namespace

QString formatDateTime(const QString &format, LocalTime value, const RegionalSettings &regional)
{
    return Formatter(value, regional).run(format);
}

std::pair<QString, QString> splitOnLineSeparator(const QString &text)
{
    const qsizetype at = text.indexOf(kLineSeparator);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + kLineSeparator.size())};
}

Line2Align StampText::line2Align() const
{
    if (line2.startsWith(QLatin1String("(L)")))
        return Line2Align::Left;
    if (line2.startsWith(QLatin1String("(R)")))
        return Line2Align::Right;
    return Line2Align::Centre;
}

QString StampText::line2Drawn() const
{
    // Both markers are three characters long, so "(L)2007" is drawn as "2007"; centred text has
    // none to drop.
    return line2Align() == Line2Align::Centre ? line2 : line2.mid(3);
}

StampText splitStampText(const QString &formattedText)
{
    auto [line1, line2] = splitOnLineSeparator(formattedText);
    return {line1, line2};
}

StampText composeStampText(const QString &format, LocalTime value, const RegionalSettings &regional)
{
    const auto [format1, format2] = splitOnLineSeparator(format);
    StampText text;
    text.line1 = formatDateTime(format1, value, regional);
    // An empty format would print as "c", so an empty second half must be skipped. An empty first
    // half does print that way.
    if (!format2.isEmpty())
        text.line2 = formatDateTime(format2, value, regional);
    return text;
}

LocalTime foldYear(LocalTime value)
{
    DateParts parts = decodeDateTime(value);
    if (parts.year < 2080)
        return value;
    parts.year -= 100;
    // The day is cut to the new month's length before encoding: 29 February 2400 becomes 28
    // February 2300, as 2300 has no 29th to encode.
    parts.day = std::min(parts.day, daysInMonth(parts.year, parts.month));
    if (const auto folded = tryEncodeDateTime(parts))
        return *folded;
    return value;
}

QString optionsSampleFormat(bool chineseEdition)
{
    return chineseEdition ? QStringLiteral("yyyy mm dd") : QStringLiteral("mm dd yyyy");
}

} // namespace marvane
