#include "media/report_time_reader.h"

#include <array>
#include <map>

#include <QRegularExpression>

#include "media/report_readers.h"
#include "media/zonedtime.h"

namespace marvane {

namespace {

enum class Form { F1, F2, F2Suffix, F3, F3Suffix, F4, F5 };

struct FormSpec
{
    Form form;
    const char *pattern;
    int timeGroups; // how many of the trailing time groups count for the zero test
    bool utc;
};

// Order matters: the UTC forms come before the plain ones that would match the same text.
constexpr std::array<FormSpec, 7> kForms{{
    {Form::F1, " : (\\w+) (\\w+) +(\\d+) +(\\d+):(\\d+):(\\d+) +(\\d+)", 3, false},
    {Form::F2, " : UTC (\\d+):(\\d+):(\\d+) (\\d+):(\\d+):(\\d+)", 3, true},
    {Form::F2Suffix, " : (\\d+):(\\d+):(\\d+) (\\d+):(\\d+):(\\d+)(?:\\.\\d+)? UTC", 3, true},
    {Form::F3, " : UTC (\\d+):(\\d+):(\\d+) (\\d+):(\\d+)", 2, true},
    {Form::F3Suffix, " : (\\d+):(\\d+):(\\d+) (\\d+):(\\d+)(?::\\d+(?:\\.\\d+)?)? UTC", 2, true},
    {Form::F4, " : (\\d+):(\\d+):(\\d+) (\\d+):(\\d+):(\\d+)", 3, false},
    {Form::F5, " : (\\d+):(\\d+):(\\d+) (\\d+):(\\d+)", 2, false},
}};

constexpr std::array<const char *, 4> kTagNames{"\\bMastered date", "\\bEncoded date",
                                                "\\bTagged date", "\\bRecorded date"};
// The same tags as sources are named.
constexpr std::array<const char *, 4> kTagKeys{"mastered_date", "encoded_date", "tagged_date",
                                               "recorded_date"};

const QRegularExpression &regex(const QString &pattern)
{
    // Compiled once per thread; QRegularExpression objects are not shared across threads here.
    thread_local std::map<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, QRegularExpression(pattern)).first;
    return it->second;
}

// Whether the text holds the tag's name at all (the pattern's leading word boundary aside). Every
// form begins with the name as it stands, so a text without it matches none of them; most reports
// lack most tags, and this spares a pattern search through the whole text for each form.
bool mentions(const QString &text, const char *tag)
{
    QLatin1String name(tag);
    if (name.startsWith(QLatin1String("\\b")))
        name = name.sliced(2);
    return text.contains(name);
}

QRegularExpressionMatch matchForm(const QString &text, const char *tag, const FormSpec &spec)
{
    return regex(QString::fromLatin1(tag) + QString::fromLatin1(spec.pattern)).match(text);
}

bool isZeroText(const QString &group)
{
    return group == QLatin1String("00");
}

// Whether the trailing time groups (hour, minute[, second]) are all "00".
bool timeIsZero(const QRegularExpressionMatch &m, const FormSpec &spec)
{
    const int firstTime = 4;
    for (int g = firstTime; g < firstTime + spec.timeGroups; ++g)
        if (!isZeroText(m.captured(g)))
            return false;
    return true;
}

int monthFromName(const QString &name)
{
    static const std::array<const char *, 13> names{
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sept", "oct", "nov", "dec", "sep"};
    const QString lower = name.toLower();
    for (size_t i = 0; i < names.size(); ++i) {
        if (lower == QLatin1String(names[i]))
            return i == 12 ? 9 : int(i) + 1;
    }
    return 1;
}

std::optional<LocalTime> valueOf(const QRegularExpressionMatch &m, const FormSpec &spec)
{
    DateParts p;
    const auto num = [&m](int g) { return m.captured(g).toInt(); };
    if (spec.form == Form::F1) {
        p.month = monthFromName(m.captured(2));
        p.day = num(3);
        p.hour = num(4);
        p.minute = num(5);
        p.second = num(6);
        p.year = num(7);
    } else {
        p.year = num(1);
        p.month = num(2);
        p.day = num(3);
        p.hour = num(4);
        p.minute = num(5);
        p.second = spec.timeGroups == 3 ? num(6) : 0;
    }
    return tryEncodeDateTime(p);
}

// Whether the first three groups (a date, or a time of day) are all "00": a tag never set.
bool firstThreeZero(const QRegularExpressionMatch &m)
{
    return isZeroText(m.captured(1)) && isZeroText(m.captured(2)) && isZeroText(m.captured(3));
}

// A tag's bare date "Y : M : D", with the time of day of the AVI creation time (ICRT) added
// when the report holds one.
struct BareDate
{
    enum class State {
        None,        // no such date, or only zeros
        InvalidDate, // the date is no calendar date
        InvalidTime, // the date is, ICRT's time of day is not
        Valid,
    };
    State state = State::None;
    LocalTime value{};
    bool withTime = false; // ICRT gave the time of day
};

BareDate readBareDate(const QString &text, const char *tag)
{
    static const FormSpec f6{Form::F4, " : (\\d+):(\\d+):(\\d+)\\b", 0, false};
    if (!mentions(text, tag))
        return {};
    const QRegularExpressionMatch m = matchForm(text, tag, f6);
    if (!m.hasMatch() || firstThreeZero(m))
        return {};
    const std::optional<LocalDate> date
        = tryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date)
        return {BareDate::State::InvalidDate};
    const QRegularExpressionMatch icrt
        = regex(QStringLiteral("ICRT : (\\d+):(\\d+):(\\d+)\\b")).match(text);
    if (!icrt.hasMatch() || firstThreeZero(icrt))
        return {BareDate::State::Valid, LocalTime{*date}};
    const std::optional<TimeOfDay> timeOfDay = tryEncodeTime(
        icrt.captured(1).toInt(), icrt.captured(2).toInt(), icrt.captured(3).toInt());
    if (!timeOfDay)
        return {BareDate::State::InvalidTime, LocalTime{*date}};
    return {BareDate::State::Valid, LocalTime{*date} + *timeOfDay, true};
}

} // namespace

QString taggedDateText(const MetadataReport &report)
{
    const QString &normalisedReport = report.normalised();
    if (!mentions(normalisedReport, "\\bTagged date"))
        return {};
    for (const FormSpec &spec : kForms) {
        const QRegularExpressionMatch m = matchForm(normalisedReport, "\\bTagged date", spec);
        if (!m.hasMatch() || timeIsZero(m, spec))
            continue;
        QString joined;
        for (int g = 1; g <= 6 && g <= m.lastCapturedIndex(); ++g)
            joined += m.captured(g);
        return joined;
    }
    return {};
}

ReportTimes readReportTimes(const QString &path, const MetadataReport &report, int64_t durationUs,
                            int biasMinutes, std::optional<UtcTime> lastWriteUtc,
                            const QTimeZone &zone)
{
    ReportTimes times;
    if (report.isEmpty())
        return times;
    const QString &text = report.normalised();

    // Each tag's first full date and time; a tag without one may hold a bare date.
    struct FullDate
    {
        const FormSpec *spec = nullptr;
        QRegularExpressionMatch match;
        std::optional<LocalTime> value; // none: the fields form no calendar date
    };
    std::array<std::optional<FullDate>, kTagNames.size()> full;
    std::array<BareDate, kTagNames.size()> bare;
    for (size_t t = 0; t < kTagNames.size(); ++t) {
        const char *tag = kTagNames[t];
        const bool encoded = t == 1;
        if (!mentions(text, tag))
            continue;
        for (const FormSpec &spec : kForms) {
            const bool f2 = spec.form == Form::F2 || spec.form == Form::F2Suffix;
            if (f2 && !encoded)
                continue; // the other names take UTC values to the minute (F3)
            QRegularExpressionMatch m = matchForm(text, tag, spec);
            if (!m.hasMatch() || timeIsZero(m, spec))
                continue;
            const std::optional<LocalTime> v = valueOf(m, spec);
            full[t] = FullDate{&spec, std::move(m), v};
            break;
        }
        if (full[t]) {
            if (full[t]->value)
                times.tags.push_back({kTagKeys[t], *full[t]->value,
                                      full[t]->spec->form != Form::F1 && full[t]->spec->utc});
            continue;
        }
        // A date or time of day that is no calendar value names no time to list.
        bare[t] = readBareDate(text, tag);
        if (bare[t].state == BareDate::State::Valid)
            times.tags.push_back({kTagKeys[t], bare[t].value, false});
    }

    ReportTime &result = times.chosen;
    bool localNeed = false;
    bool found = false;

    // First choice: the first tag with a full date and time.
    for (size_t t = 0; t < kTagNames.size(); ++t) {
        if (!full[t])
            continue;
        const FormSpec &spec = *full[t]->spec;
        const QRegularExpressionMatch &m = full[t]->match;
        if (!full[t]->value) {
            result.invalidDate = true;
            return times;
        }
        result.value = full[t]->value;
        result.tagKey = kTagKeys[t];
        found = true;
        if (spec.form != Form::F1) {
            result.endpointMark = true;
            localNeed = spec.utc;
        }
        if (spec.form == Form::F2 || spec.form == Form::F2Suffix) {
            const QString tagged = taggedDateText(report);
            QString groups;
            for (int g = 1; g <= 6; ++g)
                groups += m.captured(g);
            if (!tagged.isEmpty() && tagged != groups)
                result.endpointMark = false;
        }
        break;
    }

    // Then a bare date, with the AVI creation time (ICRT) when there is one.
    if (!found) {
        for (size_t t = 0; t < kTagNames.size(); ++t) {
            const BareDate &date = bare[t];
            if (date.state == BareDate::State::None)
                continue;
            if (date.state == BareDate::State::InvalidDate) {
                result.invalidDate = true;
                return times;
            }
            result.tagKey = kTagKeys[t];
            if (date.state == BareDate::State::InvalidTime) {
                result.invalidDate = true;
                result.value.reset();
                return times;
            }
            result.value = date.value;
            result.endpointMark = result.endpointMark || date.withTime;
            break;
        }
    }

    // UTC values become local time, except in MP4 files and where the camera plainly wrote local
    // time into the UTC tag (the value falls in the hour the file was started, local time).
    if (result.value && localNeed)
        result.value = reportUtcAsUsed(path, onUtcClock(*result.value), durationUs, biasMinutes,
                                       lastWriteUtc, zone);
    return times;
}

ReportTime readReportTime(const QString &path, const MetadataReport &report, int64_t durationUs,
                          int biasMinutes, std::optional<UtcTime> lastWriteUtc,
                          const QTimeZone &zone)
{
    return readReportTimes(path, report, durationUs, biasMinutes, lastWriteUtc, zone).chosen;
}

LocalTime reportUtcAsUsed(const QString &path, UtcTime utcValue, int64_t durationUs,
                          int biasMinutes, std::optional<UtcTime> lastWriteUtc,
                          const QTimeZone &zone)
{
    if (path.toUpper().contains(QLatin1String(".MP4")))
        return utcClockReading(utcValue);
    // The offset in force when the clip was recorded, not the zone's standard one: a summer clip
    // is an hour off otherwise.
    const QTimeZone z = zoneOrFixedBias(zone, biasMinutes);
    if (lastWriteUtc && zoneOffsetMinutesAt(z, utcValue) / 60 != 0) {
        const DateParts e = decodeDateTime(utcToZoneLocal(z, *lastWriteUtc)
                                           - std::chrono::seconds{durationUs / kUsPerSecond});
        const DateParts v = decodeDateTime(utcClockReading(utcValue));
        if (e.hour == v.hour && e.day == v.day && e.month == v.month && e.year == v.year)
            return utcClockReading(utcValue);
    }
    return utcToZoneLocal(z, utcValue);
}

} // namespace marvane
