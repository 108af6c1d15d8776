/*
 * Chooses an edition or a language from two marker files and a locale. The functions taking a
 * folder only test whether the files exist and pass two flags on, so the rules themselves need no
 * file system. Without markers the two rules differ: editionFromMarkers gives Chinese, while
 * firstStartLanguage goes by the desktop's locale.
 */
#include "i18n/edition.h"

#include <QDir>
#include <QFileInfo>

#include "i18n/languagepack.h"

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
    // These literals must stay equal to the names languageSlotName gives, since manualEdition
    // compares pack names with those.
    return edition == Edition::English ? QStringLiteral("English") : QStringLiteral("中文简体");
}

LanguageSlot firstStartLanguage(bool chineseMarker, bool englishMarker, const QLocale &desktop)
{
    // A marker outranks the desktop: the Chinese marker gives Simplified Chinese even on a Taiwan
    // desktop, where ownLanguageSlot gives Traditional Chinese.
    if (chineseMarker || englishMarker)
        return editionFromMarkers(chineseMarker, englishMarker) == Edition::English
                   ? LanguageSlot::English
                   : LanguageSlot::SimplifiedChinese;
    if (desktop.language() != QLocale::Chinese)
        return LanguageSlot::English;
    return isTraditionalChineseLocale(desktop) ? LanguageSlot::TraditionalChinese
                                               : LanguageSlot::SimplifiedChinese;
}

QString firstStartLanguageName(const QString &programFolder, const QLocale &desktop)
{
    const QDir dir(programFolder);
    return languageSlotName(firstStartLanguage(
        QFileInfo::exists(dir.filePath(QLatin1String(kChineseMarkerFile))),
        QFileInfo::exists(dir.filePath(QLatin1String(kEnglishMarkerFile))), desktop));
}

QLocale desktopLanguage()
{
    // The list is in order of preference, so the first entry is the user's first choice.
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
}

bool isTraditionalChineseLocale(const QLocale &locale)
{
    if (locale.language() != QLocale::Chinese)
        return false;
    // The territory is tested before the script: Hong Kong counts as Traditional whatever its
    // script, while zh_Hant_MY gets there by the script alone.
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
