#include "i18n/shelltexts.h"

#include <cstdlib>

namespace marvane {

QString programVersionText()
{
    return QStringLiteral(MARVANE_VERSION);
}

QString mainWindowCaption(const QString &productText)
{
    return productText + QStringLiteral("  ") + programVersionText();
}

QString timeZoneOffsetText(int biasMinutes)
{
    return QStringLiteral("%1:%2")
        .arg(std::abs(biasMinutes / 60))
        .arg(std::abs(biasMinutes % 60), 2, 10, QLatin1Char('0'));
}

QString timeAdjustHint(const QString &hintTemplate, int biasMinutes)
{
    QString hint = hintTemplate;
    return hint.replace(QStringLiteral("#Time_zone_value#"), timeZoneOffsetText(biasMinutes),
                        Qt::CaseInsensitive);
}

} // namespace marvane
