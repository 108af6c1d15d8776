#pragma once
// The edition (Chinese or English), decided once at start-up from marker files in the program
// folder, and what it selects: the default language pack name and the language slot of windows
// that are not linked to the language dispatcher (the about window).

#include <QLocale>
#include <QString>

#include "i18n/messages.h"

namespace marvane {

enum class Edition { Chinese, English };

inline constexpr char kChineseMarkerFile[] = "unicode_info_cn.txt";
inline constexpr char kEnglishMarkerFile[] = "unicode_info_en.txt";

// English only when "unicode_info_en.txt" exists and "unicode_info_cn.txt" does not.
Edition editionFromMarkers(const QString &programFolder);
Edition editionFromMarkers(bool chineseMarker, bool englishMarker);

// The pack name of an edition: "中文简体" or "English".
QString defaultLanguageName(Edition edition);

// The language on screen while the settings name none. An edition marker beside the program
// decides when there is one (the edition's pack); without markers the desktop's language does:
// Traditional Chinese for Taiwan, Hong Kong, Macau and Traditional-script Chinese, Simplified
// Chinese for other Chinese (mainland China, Singapore), English for everything else.
LanguageSlot firstStartLanguage(bool chineseMarker, bool englishMarker, const QLocale &desktop);
// The same as a pack name ("English", "中文简体", "中文繁體"), with the markers of programFolder.
QString firstStartLanguageName(const QString &programFolder, const QLocale &desktop);
// The desktop's language for messages, as LANGUAGE, LC_ALL, LC_MESSAGES and LANG give it.
QLocale desktopLanguage();

// Slot of a window with its own language: English in the English edition; in the Chinese edition
// Traditional Chinese for Taiwan, Hong Kong, Macau and any Traditional-script Chinese locale,
// Simplified Chinese otherwise.
LanguageSlot ownLanguageSlot(Edition edition, const QLocale &systemLocale);
bool isTraditionalChineseLocale(const QLocale &locale);

} // namespace marvane
