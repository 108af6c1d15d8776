#pragma once
// The regional settings the date-time dialect draws its names, separators and composite formats
// from. Read once from the system locale at start-up; tests build a fixed set instead.
// Plain data: copy it freely, read it from any thread.

#include <array>

#include <QLocale>
#include <QString>

namespace marvane {

struct RegionalSettings
{
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // Composite formats, written in the dialect itself (see timeformat.h).
    QString shortDateFormat = QStringLiteral("m/d/yyyy");
    QString longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn AMPM");
    QString longTimeFormat = QStringLiteral("h:nn:ss AMPM");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    std::array<QString, 12> shortMonthNames; // January first
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames; // Sunday first
    std::array<QString, 7> longDayNames;
    QString eraName = QStringLiteral("A.D."); // "g" and "gg"

    // English names with the formats above.
    static RegionalSettings english();
    // The locale's names and formats, its Qt formats turned into the dialect.
    static RegionalSettings fromLocale(const QLocale &locale);
    // QLocale::system(), read on the first call and kept for the life of the process.
    static const RegionalSettings &system();
};

// A Qt date/time format ("yyyy-MM-dd HH:mm:ss") written in the dialect ("yyyy-mm-dd hh:nn:ss"):
// Qt's M is the month and m the minute, the dialect has it the other way round; time-zone fields
// have no counterpart and are dropped. "/" and ":" stay separator letters when they are the
// separators given, else they are quoted.
QString dialectFromQtFormat(const QString &qtFormat, QChar dateSeparator = QLatin1Char('/'),
                            QChar timeSeparator = QLatin1Char(':'));

} // namespace marvane
