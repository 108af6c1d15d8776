#pragma once
// The ready-made stamp time formats offered by the options window, per interface language. The
// user may type any other format; these are only the suggestions (and the source of the default).

#include <QLocale>
#include <QStringList>

#include "i18n/messages.h"

namespace marvane {

// The list in the language's order (15 Simplified Chinese, 18 English, 16 Traditional Chinese).
QStringList timeFormatList(LanguageSlot language);

// The default format: the fourth entry of the language's list.
QString defaultTimeFormat(LanguageSlot language);

// The format a new settings file starts with, by the desktop's language: a Chinese desktop gets
// the default of the Chinese windows; any other a numeric year-month-day that no reader takes for
// day-month or month-day, and that holds no Chinese word.
QString firstStartTimeFormat(const QLocale &desktop);

} // namespace marvane
