// Languages across windows: the export, discovery of the packs it wrote, the language menu and
// its stored choice, one pack changing every open window, and the offset text of the
// time-correction hint.

#include "ui/shellservices.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>

#include "base/inifile.h"
#include "ui/common/languagemenu.h"
#include "ui/common/notices.h"
#include "ui/dialogs/shutdowndialog.h"
#include "ui_fakes.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// A second window with its own table, linked to the dispatcher like the options window.
struct OtherWindow
{
    QLabel window;
    // The texts stand in the order Simplified Chinese, English, Traditional Chinese.
    MessageTable table{{"Caption", {"参数设置", "Settings", "參數設置"}}};
    // The table and window pointers and the callback all refer into this object, so the tests keep
    // it alive through every language switch. The label starts empty and is expected to show a
    // caption right after this call, so linking must run the callback once by itself.
    void link(ShellServices &services)
    {
        services.linkWindow("Toption_frm", &table, &window, [this] {
            window.setText(LanguageDispatcher::shownText(table, "Caption"));
        });
    }
};

// The name is the menu's object name. It must exist in the window, since findChild gives null for
// an unknown one and the result is used unchecked.
QString menuTitle(const WindowFixture &f, const char *name)
{
    return f.window->findChild<QMenu *>(name)->title();
}

// Puts the process in another time zone for one scope and restores the former one at its end.
struct ZoneGuard
{
    // Initialised before the constructor body runs, so it holds the value from before the change.
    // A null array means TZ was not set and is unset again; an empty but set value is put back as
    // empty.
    QByteArray old = qgetenv("TZ");
    explicit ZoneGuard(const char *tz) { qputenv("TZ", tz); }
    ~ZoneGuard() { old.isNull() ? qunsetenv("TZ") : qputenv("TZ", old); }
};

} // namespace

TEST(ShellLanguages, ExportedPacksSwitchEveryOpenWindow)
{
    // Declared outside the block below, so the exported packs outlive the first window and are
    // there for the second.
    QTemporaryDir program;
    const QString languages = program.filePath("Languages");

    // A run without packs: the language menu is hidden and the built-in texts show.
    {
        WindowFixture f;
        // The second path is where packs are looked for. Here it is the fixture's own empty
        // folder, while the export goes to the other one.
        ShellServices services(f.window.get(), {f.dir.filePath("configx.ini"), f.dir.path()});
        OtherWindow other;
        other.link(services);
        EXPECT_FALSE(f.window->findChild<QMenu *>("N99")->menuAction()->isVisible());
        EXPECT_EQ(menuTitle(f, "TBItem2"), "帮帮我");
        QString error;
        const auto written = services.exportPacks(languages, &error);
        // Must be fatal, because the next line reads through the result.
        ASSERT_TRUE(written) << error.toStdString();
        EXPECT_EQ(written->size(), 3);
    }

    WindowFixture f;
    const QString settings = f.dir.filePath("configx.ini");
    ShellServices services(f.window.get(), {settings, program.path(), Edition::Chinese});
    OtherWindow other;
    other.link(services);

    QMenu *n99 = f.window->findChild<QMenu *>("N99");
    EXPECT_TRUE(n99->menuAction()->isVisible());
    QStringList items;
    // A star marks the checked item, so one comparison covers names, order and choice. The order
    // matters below: language_menuClick takes the position, 0 for English and 2 for Traditional
    // Chinese.
    for (QAction *a : n99->actions())
        items << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(items, QStringList({"English", "中文简体*", "中文繁體"}));
    EXPECT_EQ(other.window.text(), "参数设置");

    EXPECT_EQ(f.window->manualEdition(), "zh_CN");
    services.languageMenu().language_menuClick(0);
    EXPECT_EQ(menuTitle(f, "TBItem2"), "Help");
    EXPECT_EQ(menuTitle(f, "N99"), "Language");
    EXPECT_EQ(f.window->manualEdition(), "en");
    EXPECT_EQ(other.window.text(), "Settings");
    EXPECT_EQ(f.window->findChild<QAction *>("exportLanguagePacks")->text(),
              "Export language packs...");
    // The choice is stored by the pack's name, not by its position in the menu.
    EXPECT_EQ(IniFile(settings).readString("language", "default_name", {}), "English");

    // A window opened later (the countdown window) shows the chosen pack.
    ShutdownDialog countdown(LanguageDispatcher::kShownSlot, [] {});
    services.linkShutdownWindow(countdown);
    EXPECT_EQ(countdown.cancelButton()->text(), "Cancel");

    // The countdown window is already open by now, so this checks that a linked window follows a
    // later switch as well as the pack chosen before it opened.
    services.languageMenu().language_menuClick(2);
    EXPECT_EQ(countdown.cancelButton()->text(), "取消");
    EXPECT_EQ(menuTitle(f, "TBItem2"), "幫幫我");
    EXPECT_EQ(f.window->manualEdition(), "zh_TW");
    EXPECT_EQ(other.window.text(), "參數設置");

    // The next start applies the stored choice.
    services.languageMenu().language_menuClick(0);
    WindowFixture again;
    // This fixture has a folder of its own, so the name is written to its settings before
    // ShellServices is built and reads them.
    IniFile(again.dir.filePath("configx.ini")).writeString("language", "default_name", "English");
    ShellServices restarted(again.window.get(),
                            {again.dir.filePath("configx.ini"), program.path(), Edition::Chinese});
    EXPECT_EQ(menuTitle(again, "TBItem2"), "Help");
}

TEST(ShellLanguages, FirstStartShowsTheDesktopLanguageUntilTheUserChooses)
{
    QTemporaryDir program;
    {
        WindowFixture f;
        ShellServices services(f.window.get(), {f.dir.filePath("configx.ini"), f.dir.path()});
        ASSERT_TRUE(services.exportPacks(program.filePath("Languages"), nullptr));
    }
    // No choice stored yet: the desktop's language (worked out at start-up) shows, and is not
    // stored, so that the next start follows the desktop again.
    WindowFixture first;
    const QString settings = first.dir.filePath("configx.ini");
    ShellServices services(first.window.get(),
                           {settings, program.path(), Edition::Chinese, "中文繁體"});
    EXPECT_EQ(menuTitle(first, "TBItem2"), "幫幫我");
    EXPECT_EQ(first.window->manualEdition(), "zh_TW");
    // "none" is the fallback passed to the read, so getting it back shows that the key is absent.
    EXPECT_EQ(IniFile(settings).readString("language", "default_name", "none"), "none");

    // The user's choice is stored and wins over the desktop at the next start.
    services.languageMenu().language_menuClick(0);
    EXPECT_EQ(menuTitle(first, "TBItem2"), "Help");
    WindowFixture next;
    // Carries the stored choice to the next start. It must happen before ShellServices is built,
    // and QFile::copy does not replace an existing file.
    QFile::copy(settings, next.dir.filePath("configx.ini"));
    // The desktop language is still Traditional Chinese here, so an English menu can only come
    // from the stored choice.
    ShellServices restarted(next.window.get(), {next.dir.filePath("configx.ini"), program.path(),
                                                Edition::Chinese, "中文繁體"});
    EXPECT_EQ(menuTitle(next, "TBItem2"), "Help");
    EXPECT_EQ(next.window->manualEdition(), "en");
}

TEST(ShellLanguages, EnglishEditionDefaultsAndAStoredNameWithoutPack)
{
    QTemporaryDir program;
    {
        WindowFixture f;
        ShellServices services(f.window.get(), {f.dir.filePath("configx.ini"), f.dir.path()});
        // Exported one level below Languages, so the checks that follow also need packs in
        // subfolders to be found.
        ASSERT_TRUE(services.exportPacks(program.filePath("Languages/more"), nullptr));
    }
    WindowFixture english;
    ShellServices services(english.window.get(),
                           {english.dir.filePath("configx.ini"), program.path(), Edition::English});
    EXPECT_EQ(services.languageMenu().chosenName(), "English");
    EXPECT_EQ(menuTitle(english, "TBItem2"), "Help");
    // The automatic-check switch is hidden in the English edition.
    EXPECT_FALSE(english.window->findChild<QAction *>("TBItem4")->isVisible());

    WindowFixture unknown;
    // No pack has this name, so no menu item is checked and the Chinese edition keeps its
    // Simplified Chinese texts.
    IniFile(unknown.dir.filePath("configx.ini")).writeString("language", "default_name", "Klingon");
    ShellServices s2(unknown.window.get(),
                     {unknown.dir.filePath("configx.ini"), program.path(), Edition::Chinese});
    for (QAction *a : unknown.window->findChild<QMenu *>("N99")->actions())
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    EXPECT_EQ(menuTitle(unknown, "TBItem2"), "帮帮我");
}

TEST(ShellLanguages, TimeZoneOffsetInTheCorrectionHint)
{
    // Neither zone uses daylight saving time, so the expected offsets hold all year. Kolkata
    // covers an offset with a half hour and Shanghai one of whole hours.
    for (const auto &[tz, offset] :
         {std::pair{"Asia/Kolkata", "5:30"}, {"Asia/Shanghai", "8:00"}}) {
        // Set before ShellServices is built, since the hint is read straight after. Being declared
        // first, it is destroyed last, so the zone holds for the whole life of the window.
        ZoneGuard zone(tz);
        WindowFixture f;
        ShellServices services(f.window.get(), {f.dir.filePath("configx.ini"), f.dir.path()});
        const QString hint = f.find<QWidget>("AUTO_delay")->toolTip();
        EXPECT_TRUE(hint.contains(QString("差 %1 小时").arg(offset))) << hint.toStdString();
        // The placeholder must be gone in any spelling of upper and lower case; for Kolkata the
        // hint reads "差 5:30 小时" in its place.
        EXPECT_FALSE(hint.contains("#Time_zone_value#", Qt::CaseInsensitive));
        EXPECT_EQ(f.find<QWidget>("Label2")->toolTip(), hint);
    }
}

TEST(ShellServices, SkinsAndStartCounterAtStartUp)
{
    WindowFixture f;
    const QString settings = f.dir.filePath("configx.ini");
    ShellServices services(f.window.get(), {settings, f.dir.path()});
    EXPECT_EQ(services.skins().currentName(), "Cold");
    EXPECT_FALSE(f.find<QTableView>("lvFiles")->showGrid());
    // Switching the skin changes the name, the table's grid and the stored number together: Golden
    // turns the grid on and is stored as 4.
    f.window->findChild<QAction *>("N2")->trigger();
    EXPECT_EQ(services.skins().currentName(), "Golden");
    EXPECT_TRUE(f.find<QTableView>("lvFiles")->showGrid());
    EXPECT_EQ(IniFile(settings).readInteger("skin", "name", -1), 4);
    // One start in a fresh folder counts as 1. The fallback of -1 keeps a missing key from
    // passing.
    EXPECT_EQ(IniFile(settings).readInteger("timetip", "times", -1), 1);
}

TEST(ShellServices, HelpMenuOpensTheAboutWindow)
{
    WindowFixture f;
    ShellServices services(f.window.get(), {f.dir.filePath("configx.ini"), f.dir.path()});
    f.window->show();
    QString shown;
    // The trigger below returns only when the modal window closes, so the timer has to be set
    // first; it fires inside that window's event loop, notes the names and closes it. If no modal
    // window is up, shown stays empty and the check fails.
    QTimer::singleShot(100, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = modal->objectName() + " " + modal->windowTitle();
            modal->close();
        }
    });
    f.window->findChild<QAction *>("TBItem9")->trigger();
    // Only the start is compared, because the FFmpeg version that follows depends on the library
    // in use.
    EXPECT_TRUE(shown.startsWith("Tabout_frm About us  (FFmpeg ")) << shown.toStdString();
    EXPECT_TRUE(f.prompts->messages.isEmpty());
}
