// The shipped language packs, and two maintenance runs gated by environment variables:
// MARVANE_REGENERATE_PACKS=<folder> writes the packs of every window's table there (the
// Traditional Chinese pack then gets its empty texts from the Simplified ones, to be converted
// with "opencc -c s2tw.json" before it is shipped); MARVANE_SCREENSHOT_DIR=<folder> saves the
// main window in English and Traditional Chinese under two skins as PNG files.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include "i18n/languagepack.h"
#include "ui/common/languagemenu.h"
#include "ui/common/skins_sliderhint.h"
#include "ui/dialogs/aboutwindow.h"
#include "ui/dialogs/shutdowndialog.h"
#include "ui/options/optionsdialog.h"
#include "ui/shellservices.h"
#include "ui_fakes.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// Everything a pack test needs, wired as in the program: the main window from WindowFixture, the
// options window and the services that point to both. Members are destroyed in reverse order, so
// the services go first, while the two windows they were given still exist. Keep `services`
// declared last.
struct ShellFixture
{
    WindowFixture f;
    OptionsWindow options;
    std::unique_ptr<ShellServices> services;
    explicit ShellFixture(const QString &programFolder)
    {
        // Set before the services are built, so that a lookup of the variable during their
        // construction already finds the fixture's folder. The environment belongs to the whole
        // process: with two fixtures alive at once, the first to be destroyed would clear the
        // variable for the other.
        qputenv("MARVANE_DATA_DIR", f.dir.path().toUtf8());
        services = std::make_unique<ShellServices>(
            f.window.get(),
            ShellContext{f.dir.filePath("configx.ini"), programFolder, Edition::Chinese});
        services->linkOptionsWindow(&options);
    }
    ~ShellFixture() { qunsetenv("MARVANE_DATA_DIR"); }
    // Switches the language as a user does, by turning the name into its position in the menu's
    // pack list and clicking that position. A name that is not in the list clicks nothing, so the
    // old texts stay and the caller's next expectation fails instead of this method.
    void choose(const QString &name)
    {
        const auto &packs = services->languageMenu().packs();
        for (int i = 0; i < packs.size(); ++i)
            if (packs[i].name == name)
                services->languageMenu().language_menuClick(i);
    }
};

} // namespace

TEST(ShippedPacks, ReadCleanlyAndTranslateEveryLinkedWindow)
{
    const QString source = QStringLiteral(MARVANE_SOURCE_DIR "/Languages");
    const QList<PackEntry> packs = findLanguagePacks(source);
    QStringList names;
    for (const PackEntry &p : packs) {
        names << p.name;
        const auto pack = readLanguagePack(p.path);
        ASSERT_TRUE(pack) << p.path.toStdString();
        EXPECT_EQ(pack->unreadableLines, 0) << p.path.toStdString();
        // A pack that reads without errors could still be cut short; the lower bound on its texts
        // catches that.
        EXPECT_GT(pack->texts.size(), 100) << p.path.toStdString();
    }
    // The order is compared as well as the names, so another pack in the folder or a different
    // sort order fails here.
    EXPECT_EQ(names, QStringList({"English", "中文简体", "中文繁體"}));

    // The build puts them beside the program.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(MARVANE_TOOLS_DIR "/Languages/English.ini")));

    ShellFixture s(QStringLiteral(MARVANE_SOURCE_DIR));
    s.choose("English");
    EXPECT_EQ(s.f.window->findChild<QMenu *>("TBItem2")->title(), "Help");
    // The English pack's own caption of the options window, not the table's guess at it.
    EXPECT_EQ(s.options.windowTitle(), "Settings");
    // Kept for the comparison after the second switch, which only asks that the caption changed
    // and does not fix its Traditional wording.
    const QString englishTitle = s.options.windowTitle();
    s.choose("中文繁體");
    EXPECT_EQ(s.f.window->findChild<QMenu *>("TBItem2")->title(), "幫幫我");
    EXPECT_NE(s.options.windowTitle(), englishTitle);
}

TEST(ShippedPacks, CoverEveryTextOfEveryWindow)
{
    // A text added to a window's table but missing from a pack shows in Simplified Chinese
    // whatever pack is chosen.
    QTemporaryDir none, fresh;
    // The program folder is an empty one, so the wanted texts are exported from the windows'
    // tables and not taken from the shipped files.
    ShellFixture s(none.path());
    ASSERT_TRUE(exportLanguagePacks(s.services->exportTables(), fresh.path()));
    for (const char *name : {"English", "中文简体", "中文繁體"}) {
        const QString file = QString::fromUtf8(name) + ".ini";
        const auto shipped
            = readLanguagePack(QStringLiteral(MARVANE_SOURCE_DIR "/Languages/") + file);
        const auto wanted = readLanguagePack(QDir(fresh.path()).filePath(file));
        ASSERT_TRUE(shipped && wanted) << name;
        QStringList missing;
        // Only one direction is checked: a key the pack has beyond the tables passes, and the
        // texts themselves are not compared. Collecting the missing keys first lets one failure
        // name them together.
        for (auto it = wanted->texts.cbegin(); it != wanted->texts.cend(); ++it)
            if (!shipped->texts.contains(it.key()))
                missing << it.key();
        EXPECT_TRUE(missing.isEmpty()) << name << ": " << missing.join(", ").toStdString();
    }
}

TEST(ShippedPacks, Regenerate)
{
    // An unset variable and one set to nothing both read as an empty string, so both skip the run.
    const QString out = qEnvironmentVariable("MARVANE_REGENERATE_PACKS");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_REGENERATE_PACKS to a folder to write the packs";
    QTemporaryDir none;
    ShellFixture s(none.path());
    std::map<QString, MessageTable> tables = s.services->exportTables();
    int filled = 0;
    // Works on the local copy of the tables. A Traditional text that exists is kept; only an empty
    // one with a Simplified counterpart is filled. The comma joins the copy and the count into one
    // statement, so both depend on the condition.
    for (auto &[name, table] : tables)
        for (auto &[id, texts] : table.entries())
            if (texts.zhTW.isEmpty() && !texts.zhCN.isEmpty())
                texts.zhTW = texts.zhCN, ++filled;
    QString error;
    const auto written = exportLanguagePacks(tables, out, &error);
    ASSERT_TRUE(written) << error.toStdString();
    std::printf("wrote %lld packs; %d Traditional texts taken from Simplified\n",
                static_cast<long long>(written->size()), filled);
}

TEST(ShippedPacks, Screenshots)
{
    const QString out = qEnvironmentVariable("MARVANE_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_SCREENSHOT_DIR to a folder to save screenshots";
    QDir().mkpath(out);
    ShellFixture s(QStringLiteral(MARVANE_SOURCE_DIR));
    s.f.window->resize(1008, 748);
    s.f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.f.window.get()));
    for (const char *language : {"English", "中文繁體"}) {
        s.choose(language);
        for (const char *skin : {"Cold", "Green world"}) {
            s.services->skins().select(int(s.services->skins().names().indexOf(skin)));
            // Selecting a skin and adjusting the main window to it are separate steps; this one
            // reads the engine's current skin and so has to follow the selection.
            applySkinAfterChange(s.f.window.get(), s.services->skins());
            // Lets the event loop run, so that pending style changes and repaints are done before
            // the window is grabbed.
            QTest::qWait(50);
            // Spaces are replaced to keep the names easy to handle: Traditional Chinese under
            // "Green world" becomes main_zhTW_Green_world.png.
            const QString file
                = QDir(out).filePath(QStringLiteral("main_%1_%2.png")
                                         .arg(QString(language) == "English" ? "en" : "zhTW",
                                              QString(skin).replace(' ', '_')));
            EXPECT_TRUE(s.f.window->grab().save(file)) << file.toStdString();
        }
    }
    // Skins change the application's palette, so this window and the balloon below are pictured
    // under the last skin of the loop, "Green world".
    AboutWindow about(Edition::English, QLocale::system(), {});
    about.show();
    QTest::qWait(50);
    EXPECT_TRUE(about.grab().save(QDir(out).filePath("about_en.png")));
    BalloonHint balloon;
    balloon.setContent("Note", "Drag the sliders to move the stamp.");
    balloon.showAt({100, 100});
    QTest::qWait(50);
    EXPECT_TRUE(balloon.grab().save(QDir(out).filePath("balloon_en.png")));
}
