/*
 * Derives each entry's StartTime and EndTime from its BaseTime, which stays unshifted, so a new
 * choice or offset replaces the former result instead of adding to it. applyStartEndChoice settles
 * which end BaseTime marks, applyOffset repeats the calculation with the kind already set, and
 * setSingleFileTime writes the interval directly.
 */
#include "media/timecorrection.h"

#include <algorithm>
#include <chrono>

#include <QRegularExpression>

#include "base/inifile.h"
#include "base/settingskeys.h"

namespace marvane {

int64_t TimeCorrection::offsetSeconds() const
{
    if (!offsetOn)
        return 0;
    // The fields carry their own signs: -1, -30 and 0 give -3600 - 1800 = -5400 seconds.
    return int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds;
}

TimeCorrection TimeCorrection::load(const IniFile &settings)
{
    TimeCorrection c;
    c.startChosen = settings.readBool(inisection::kStartOrEnd, inikey::kStart, false);
    // The ranges of the offset's spin edits: a stored value past them would move the times out
    // of the calendar.
    const auto read = [&settings](const QString &key, int limit) {
        return std::clamp(settings.readInteger(inisection::kOffset, key, 0), -limit, limit);
    };
    c.hours = read(inikey::kOffsetHours, kMaxOffsetHours);
    c.minutes = read(inikey::kOffsetMinutes, 60);
    c.seconds = read(inikey::kOffsetSeconds, 60);
    return c;
}

void TimeCorrection::save(IniFile &settings) const
{
    settings.writeBool(inisection::kStartOrEnd, inikey::kStart, startChosen);
    settings.writeInteger(inisection::kOffset, inikey::kOffsetHours, hours);
    settings.writeInteger(inisection::kOffset, inikey::kOffsetMinutes, minutes);
    settings.writeInteger(inisection::kOffset, inikey::kOffsetSeconds, seconds);
}

void recomputeEntry(FileEntry &entry, const TimeCorrection &correction)
{
    // Whole milliseconds, so that repeated recomputes never drift.
    const std::chrono::seconds d{entry.durationSeconds()};
    const std::chrono::seconds offset{correction.offsetSeconds()};
    if (!entry.BaseTime) {
        entry.StartTime.reset();
        entry.EndTime.reset();
    } else if (entry.BaseTimeKind == TimeKind::Start) {
        // Base 10:00:00, offset +3600 and a duration of 90 seconds give 11:00:00 to 11:01:30; as
        // an end time, the same base gives 10:58:30 to 11:00:00.
        entry.StartTime = *entry.BaseTime + offset;
        entry.EndTime = *entry.StartTime + d;
    } else if (entry.BaseTimeKind == TimeKind::End) {
        entry.EndTime = *entry.BaseTime + offset;
        entry.StartTime = *entry.EndTime - d;
    }
}

void applyStartEndChoice(std::vector<FileEntry> &entries, const TimeCorrection &correction)
{
    for (FileEntry &e : entries) {
        // The kind is stored for DV entries too, because a later applyOffset recomputes them from
        // it.
        e.BaseTimeKind = (correction.startChosen || e.isDv()) ? TimeKind::Start : TimeKind::End;
        if (!e.isDv())
            recomputeEntry(e, correction);
    }
}

void applyOffset(std::vector<FileEntry> &entries, const TimeCorrection &correction)
{
    for (FileEntry &e : entries)
        recomputeEntry(e, correction);
}

bool setSingleFileTime(FileEntry &entry, LocalTime start, bool dvConfirmed)
{
    if (entry.isDv()) {
        if (!dvConfirmed)
            return false;
        entry.Codec = CodecClass::Other;
    }
    // The offset is not added here: the given start is taken as it stands.
    entry.StartTime = start;
    entry.EndTime = start + std::chrono::seconds{entry.durationSeconds()};
    return true;
}

bool parseOffsetText(const QString &text, TimeCorrection &correction)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d+):(\\d+):(\\d+)$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The pattern allows any number of digits, so a part too large for an int is caught only by
    // these flags.
    bool okH = false, okM = false, okS = false;
    const int h = m.captured(2).toInt(&okH);
    const int mi = m.captured(3).toInt(&okM);
    const int s = m.captured(4).toInt(&okS);
    if (!okH || !okM || !okS || h > kMaxOffsetHours || mi > 60 || s > 60)
        return false;
    // The sign is captured apart from the hours because a zero hour could not carry it: "-0:30:15"
    // becomes 0, -30 and -15.
    const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
    // Written only after every check has passed, so refused text leaves the correction as it was.
    correction.hours = sign * h;
    correction.minutes = sign * mi;
    correction.seconds = sign * s;
    correction.offsetOn = true;
    return true;
}

} // namespace marvane
