/*
 * Composes shell texts from the caller's strings and the compile-time version literal.
 */
#include "i18n/shelltexts.h"

#include <cstdlib>

#include "base/datetime.h"

namespace marvane {

QString programVersionText()
{
    return QStringLiteral(MARVANE_VERSION);
}

QString mainWindowCaption(const QString &productText)
{
    return productText + QStringLiteral("  ") + programVersionText();
}

QString timeAdjustHint(const QString &hintTemplate, int biasMinutes)
{
    // replace() edits the string in place, so it works on a copy of the template.
    QString hint = hintTemplate;
    return hint.replace(QStringLiteral("#Time_zone_value#"), timeZoneOffsetText(biasMinutes),
                        Qt::CaseInsensitive);
}

} // namespace marvane
