/*
 * Checks that help topics lead to real places in the manual and that program folders are looked up
 * in the right order. A topic is resolved to a page and an anchor for one edition, the edition
 * follows the name of the language pack, and the folder lookup prefers the place beside the
 * program to the shared install folder. The manual pages come from the source tree, the folders
 * from a temporary one.
 */
#include "i18n/manual.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/programfiles.h"

using namespace marvane;

TEST(Manual, EveryTopicTheProgramOpensIsAnAnchorInEveryEdition)
{
    const QString help = QStringLiteral(MARVANE_SOURCE_DIR "/help");
    for (const char *edition : {"en", "zh_CN", "zh_TW"}) {
        for (const char *topic : manual::kTopics) {
            const ManualPage page = manualPage(help, QLatin1String(edition), QLatin1String(topic));
            ASSERT_TRUE(page.exists) << edition << " " << topic;
            EXPECT_TRUE(page.file.startsWith(help + '/' + edition + '/'))
                << page.file.toStdString();
            const QString text = QString::fromUtf8(readAll(page.file));
            // A topic may stand for a whole page and then has no anchor to look for.
            if (!page.anchor.isEmpty()) {
                EXPECT_TRUE(text.contains(
                    QRegularExpression(QStringLiteral("\\bid=\"%1\"").arg(page.anchor))))
                    << edition << " " << topic;
            }
        }
    }
    const QUrl url = manualPage(help, "en", manual::kMoiMissing).url();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), help + "/en/moi.html");
    EXPECT_EQ(url.fragment(), "moi-missing");
    EXPECT_FALSE(manualPage(help, "en", manual::kContents).url().hasFragment());
}

TEST(Manual, EditionFollowsThePackOnScreen)
{
    struct Case
    {
        const char *pack, *edition;
    };
    // A pack without a manual of its own, such as Deutsch, gets the English one.
    const Case cases[] = {
        {"English", "en"},     {"中文简体", "zh_CN"},
        {"中文繁體", "zh_TW"}, {"", "zh_CN"}, // the built-in texts are Simplified Chinese
        {"Deutsch", "en"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(manualEdition(QString::fromUtf8(c.pack)), c.edition) << c.pack;
}

TEST(ProgramFiles, BesideTheProgramFirstThenTheSharedFolderOfTheInstall)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath("usr/bin");
    const QString shared = dir.filePath("usr/share/marvane");
    QDir().mkpath(bin);
    QDir().mkpath(shared + "/help");
    QDir().mkpath(shared + "/Languages");
    QDir().mkpath(bin + "/Languages");
    // Languages exists in both places, so this shows which one wins.
    EXPECT_EQ(programFilesFolder(bin, "Languages"), bin + "/Languages");
    EXPECT_EQ(programFilesFolder(bin, "help"), shared + "/help");
    // Found nowhere: the place beside the program, for the message that says so.
    EXPECT_EQ(programFilesFolder(bin, "elsewhere"), bin + "/elsewhere");
    // A file of that name is no folder of packs.
    writeAll(dir.filePath("usr/bin/help"), "");
    // The new file beside the program must not hide the shared folder.
    EXPECT_EQ(programFilesFolder(bin, "help"), shared + "/help");
}
