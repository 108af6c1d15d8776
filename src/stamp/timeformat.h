#pragma once
// The stamp's date-time dialect: how a date-time value and the user's time format become the one
// or two lines of the stamp. Pure functions over plain values, callable from any thread.
//
// Format letters (case-insensitive; a run of one letter is one token):
//   y yy / yyy+      two-digit / four-digit year
//   m mm             month, or minutes right after an h token; mmm / mmmm+ month names
//   d dd / ddd dddd  day of month / day names; ddddd and dddddd+ the short / long date format
//   h hh             hour, 1-12 when a later am/pm, a/p or ampm switches the clock
//   n nn, s ss       minute, second; z zz zzz milliseconds
//   t / tt+          short / long time format; c short date and, unless midnight, long time
//   am/pm a/p ampm   the half of the day; aaa aaaa day names; e g era forms
//   / :              the date and time separators; 'text' "text" literal
// Everything else is copied. Composite formats expand once (to the second level only); an empty
// format means "c". "\R" is ordinary text here: it splits lines only in splitStampText.

#include <utility>

#include <QString>

#include "base/datetime.h"
#include "stamp/regionalsettings.h"

namespace marvane {

QString formatDateTime(const QString &format, LocalTime value,
                       const RegionalSettings &regional = RegionalSettings::system());

// The line separator: a backslash and a capital R.
inline constexpr QStringView kLineSeparator = u"\\R";

// (before, after) the first "\R" (case-sensitive); after is empty when there is none.
std::pair<QString, QString> splitOnLineSeparator(const QString &text);

enum class Line2Align { Centre, Left, Right };

// One or two stamp lines. line2 keeps its alignment marker: the box is measured with it.
struct StampText
{
    QString line1;
    QString line2;

    bool hasLine2() const { return !line2.isEmpty(); }
    // "(L)" / "(R)" as the first three characters of line 2 (case-sensitive).
    Line2Align line2Align() const;
    // Line 2 as drawn: without its alignment marker.
    QString line2Drawn() const;
};

// The stamp lines of one formatted text (the per-frame way: format the whole, then split).
StampText splitStampText(const QString &formattedText);

// The stamp lines of a format (the preview's way: split the format, format each half; an empty
// line-2 part gives no line 2).
StampText composeStampText(const QString &format, LocalTime value,
                           const RegionalSettings &regional = RegionalSettings::system());

// Values in 2080 or later moved 100 years back (cameras with an unset clock); 29 February of a
// year whose counterpart is no leap year becomes 28 February.
LocalTime foldYear(LocalTime value);

// The options window's one-line sample: "yyyy mm dd" for the Chinese edition, else "mm dd yyyy".
QString optionsSampleFormat(bool chineseEdition);

} // namespace marvane
