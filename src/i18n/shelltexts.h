#pragma once
// Texts the main window composes after every language change: its caption and the time-zone
// offset inside the time-correction hint.

#include <QString>

namespace marvane {

// The running program's version text; the update check compares against it.
QString programVersionText();

// Product text + two blanks + version ("Marvane  12.80").
QString mainWindowCaption(const QString &productText);

// The hint with every "#Time_zone_value#" (any case) replaced by the offset text.
QString timeAdjustHint(const QString &hintTemplate, int biasMinutes);

} // namespace marvane
