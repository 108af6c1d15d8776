/*
 * Builds the suggested stamp formats for an interface language and derives the default formats
 * from them. English and Simplified Chinese have literal lists, and the Traditional Chinese one is
 * the Simplified list with one insertion. Defaults are picked by position, so the order of entries
 * matters: moving one into or out of fourth place changes what a user starts with.
 */
#include "settings/timeformats.h"

namespace marvane {

namespace {

QStringList simplifiedChineseList()
{
    // Edits here also reach the Traditional Chinese list, which starts as a copy of this one.
    return {QStringLiteral("hh:mm:ss\\Ryyyy.mm.dd"),
            QStringLiteral("hh:mm:ss\\R(R)yyyy.mm.dd"),
            QStringLiteral("hh:mm:ss\\R(L)yyyy.mm.dd"),
            QStringLiteral("yyyy'年'mm'月'dd'日' hh:mm:ss"),
            QStringLiteral("yyyy.mm.dd hh:mm:ss ampm"),
            QStringLiteral("'通道1：'") + QString(31, QLatin1Char(' '))
                + QStringLiteral("yyyy.mm.dd hh:mm:ss"),
            QStringLiteral("hh:mm:ss\\Ryyyy-mm-dd"),
            QStringLiteral("yyyy-mm-dd hh:mm:ss"),
            QStringLiteral("yyyy'/'mm'/'dd hh:mm:ss"),
            QStringLiteral("yyyy-mm-dd tt"),
            QStringLiteral("yy-M-d H:m:s"),
            QStringLiteral("yyyy MM dd hh:mm:ss"),
            QStringLiteral("yyyy MM dd dddd  hh:mm:ss"),
            QStringLiteral("dd mm yyyy hh:mm:ss"),
            QStringLiteral("dd'/'mm'/'yyyy hh:mm:ss")};
}

QStringList englishList()
{
    // The slashes are quoted to stay slashes; a bare one stands for the regional date separator.
    return {QStringLiteral("mm-dd-yyyy\\Rhh:mm:ss"),
            QStringLiteral("hh:mm:ss\\R(R)yyyy.mm.dd"),
            QStringLiteral("hh:mm:ss\\R(L)yyyy.mm.dd"),
            QStringLiteral("mm-dd-yyyy hh:mm:ss"),
            QStringLiteral("mm-dd-yyyy hh:mm:ss ampm"),
            QStringLiteral("mmm-dd-yyyy hh:mm:ss"),
            QStringLiteral("mm-dd-yyyy dddd hh:mm:ss"),
            QStringLiteral("mm'/'dd'/'yyyy\\Rhh:mm:ss"),
            QStringLiteral("mmm'/'dd'/'yyyy\\Rhh:mm:ss"),
            QStringLiteral("mm'/'dd'/'yyyy hh:mm:ss"),
            QStringLiteral("hh:mm:ss mm'/'dd'/'yyyy"),
            QStringLiteral("hh:mm:ss\\Rmm'/'dd'/'yyyy"),
            QStringLiteral("mm'/'dd'/'yy\\Rhh:mm:ss"),
            QStringLiteral("mm'/'dd'/'yy hh:mm:ss"),
            QStringLiteral("hh:mm:ss mm'/'dd'/'yy"),
            QStringLiteral("hh:mm:ss\\Rmm'/'dd'/'yy"),
            QStringLiteral("M-d-yy H:m:s"),
            QStringLiteral("'channel1:'") + QString(9, QLatin1Char(' '))
                + QStringLiteral("mm-dd-yyyy hh:mm:ss")};
}

} // namespace

QStringList timeFormatList(LanguageSlot language)
{
    switch (language) {
    case LanguageSlot::English:
        return englishList();
    case LanguageSlot::TraditionalChinese: {
        QStringList list = simplifiedChineseList();
        // Index 3 is the default's place, so this entry becomes the default and pushes the
        // year-month-day word format to index 4. The same text also stands further down, at index
        // 8 after the insertion.
        list.insert(3, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        return list;
    }
    case LanguageSlot::SimplifiedChinese:
        break;
    }
    return simplifiedChineseList();
}

QString defaultTimeFormat(LanguageSlot language)
{
    // Each list must keep at least four entries, because at() does no fallback for a missing
    // index.
    return timeFormatList(language).at(3);
}

QString firstStartTimeFormat(const QLocale &desktop)
{
    // Only the language is compared, so a Traditional Chinese desktop also starts with the
    // Simplified default.
    if (desktop.language() == QLocale::Chinese)
        return defaultTimeFormat(LanguageSlot::SimplifiedChinese);
    // "nn": minutes wherever they stand; "mm" after "hh" would be too, but only by that rule.
    return QStringLiteral("yyyy-mm-dd hh:nn:ss");
}

} // namespace marvane
