// The window side of the update check: the first-paint timer, the switch and the web-site item.

#include "ui/updatecheck.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "base/inifile.h"
#include "i18n/languagedispatcher.h"

using namespace marvane;
using namespace marvane::ui;

TEST(UpdateCheckUi, FirstPaintSwitchAndWebSite)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath("configx.ini");
    QWidget window;
    window.show();
    QStringList notices;
    LanguageDispatcher dispatcher;
    UpdateCheckUi ui(
        &window, Edition::Chinese, settings,
        [&](const QString &, const QString &text, int) { notices << text; }, &dispatcher);
    EXPECT_EQ(dispatcher.builtinTables().count("Tupdate"), 1u);

    // The automatic check is armed by the first paint only, and runs once.
    ui.checkDelayTimer()->setInterval(10);
    ui.formPaint();
    EXPECT_TRUE(ui.checkDelayTimer()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.checkDelayTimer()->isActive(); }, 1000));
    ui.formPaint();
    EXPECT_FALSE(ui.checkDelayTimer()->isActive());
    // That first run only remembered today, silently.
    EXPECT_GT(IniFile(settings).readFloat("update", "lastdate", 0), 40000);
    EXPECT_TRUE(notices.isEmpty());

    QAction autoCheckItem;
    autoCheckItem.setCheckable(true);
    autoCheckItem.setChecked(true);
    ui.toggleAutomaticCheck(&autoCheckItem);
    EXPECT_FALSE(autoCheckItem.isChecked());
    EXPECT_FALSE(IniFile(settings).readBool("update", "auto", true));
    ui.toggleAutomaticCheck(&autoCheckItem);
    EXPECT_TRUE(autoCheckItem.isChecked());

    // No server set: the web-site item and the manual check say so.
    QList<QUrl> opened;
    ui.setOpener([&](const QUrl &u) { opened << u; });
    ui.openWebPage();
    ui.checkNow();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(notices, QStringList({"没有设置升级服务器。", "没有设置升级服务器。"}));
}
