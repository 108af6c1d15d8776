#include "i18n/edition.h"

#include <QDir>
#include <QFileInfo>

namespace marvane {

Edition editionFromMarkers(bool chineseMarker, bool englishMarker)
{
    return englishMarker && !chineseMarker ? Edition::English : Edition::Chinese;
}

Edition editionFromMarkers(const QString &programFolder)
{
    const QDir dir(programFolder);
    return editionFromMarkers(QFileInfo::exists(dir.filePath(QLatin1String(kChineseMarkerFile))),
                              QFileInfo::exists(dir.filePath(QLatin1String(kEnglishMarkerFile))));
}

QString defaultLanguageName(Edition edition)
{
    return edition == Edition::English ? QStringLiteral("English") : QStringLiteral("中文简体");
}

bool isTraditionalChineseLocale(const QLocale &locale)
{
    if (locale.language() != QLocale::Chinese)
        return false;
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
        return true;
    default:
        return locale.script() == QLocale::TraditionalChineseScript;
    }
}

LanguageSlot ownLanguageSlot(Edition edition, const QLocale &systemLocale)
{
    if (edition == Edition::English)
        return LanguageSlot::English;
    return isTraditionalChineseLocale(systemLocale) ? LanguageSlot::TraditionalChinese
                                                    : LanguageSlot::SimplifiedChinese;
}

} // namespace marvane
