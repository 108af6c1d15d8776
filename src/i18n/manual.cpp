/*
 * Maps the pack on screen to an edition folder, and a topic to a page file and anchor in it. A
 * page that does not exist is still returned with its path, so callers must look at exists before
 * opening it.
 */
#include "i18n/manual.h"

#include <QDir>
#include <QFileInfo>

#include "i18n/languagepack.h"

namespace marvane {

QString manualEdition(const QString &packName)
{
    if (packName.isEmpty() || packName == languageSlotName(LanguageSlot::SimplifiedChinese))
        return QStringLiteral("zh_CN");
    if (packName == languageSlotName(LanguageSlot::TraditionalChinese))
        return QStringLiteral("zh_TW");
    return QStringLiteral("en");
}

QUrl ManualPage::url() const
{
    QUrl url = QUrl::fromLocalFile(file);
    // Set apart from the path, because fromLocalFile treats "#" as part of a file name.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

ManualPage manualPage(const QString &helpFolder, const QString &edition, const QString &topic)
{
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    ManualPage page;
    // Without a "#", hash is -1 and left(-1) returns the whole topic, so index.html passes through
    // unchanged.
    page.file = QDir(helpFolder).filePath(edition + QLatin1Char('/') + topic.left(hash));
    if (hash >= 0)
        page.anchor = topic.mid(hash + 1);
    page.exists = QFileInfo(page.file).isFile();
    return page;
}

} // namespace marvane
