// The manual from the window: Help -> Help file and the messages that the manual explains open a
// page of the manual that exists, at its topic's anchor, in the edition of the language on
// screen; a manual that is not there is reported with the place it was looked for.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include "i18n/manual.h"
#include "ui/options/optionsdialog.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

const QString kHelp = QStringLiteral(MARVANE_SOURCE_DIR "/help");

// An MPEG program stream named as a camera names it, without the .moi side file.
QString modWithoutMoi(const QString &folder)
{
    const QString cached
        = uitest::cachedFixture(QStringLiteral("nomoi.vob"), [](const QString &out) {
              return uitest::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t",
                                        "1", "-c:v", "mpeg2video", "-f", "vob", out});
          });
    const QString mod = folder + QStringLiteral("/MOV001.MOD");
    QFile::copy(cached, mod);
    return mod;
}

// The opened address, split into the page file and the anchor; the file must be there and carry
// the anchor.
void expectPageWithAnchor(const QString &opened, const QString &page, const QString &anchor)
{
    const QStringList parts = opened.split(QLatin1Char('#'));
    EXPECT_EQ(parts.value(0), page);
    EXPECT_EQ(parts.value(1), anchor) << opened.toStdString();
    QFile file(parts.value(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << opened.toStdString();
    if (!anchor.isEmpty()) {
        EXPECT_TRUE(file.readAll().contains(QStringLiteral("id=\"%1\"").arg(anchor).toUtf8()))
            << opened.toStdString();
    }
}

struct ManualWindow
{
    WindowFixture f;
    explicit ManualWindow(const QString &helpFolder = kHelp)
        : f(LanguageSlot::English, helpFolder)
    {
    }
    void helpFile() { f.window->findChild<QAction *>(QStringLiteral("TBItem3"))->trigger(); }
};

} // namespace

TEST(ManualFromWindow, HelpFileOpensTheContentsOfTheEditionOnScreen)
{
    ManualWindow w;
    w.helpFile();
    ASSERT_EQ(w.f.desktop->opened.size(), 1);
    expectPageWithAnchor(w.f.desktop->opened.last(), kHelp + "/en/index.html", QString());

    // After a switch to the Traditional Chinese pack.
    w.f.window->setManualEdition(manualEdition(QStringLiteral("中文繁體")));
    w.helpFile();
    ASSERT_EQ(w.f.desktop->opened.size(), 2);
    expectPageWithAnchor(w.f.desktop->opened.last(), kHelp + "/zh_TW/index.html", QString());
    EXPECT_TRUE(w.f.prompts->messages.isEmpty());
}

TEST(ManualFromWindow, MoiMissingMessageOffersItsTopic)
{
    ManualWindow w;
    w.f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.f.window.get()));
    const QString mod = modWithoutMoi(w.f.dir.path());

    // Closed with Ok: nothing opens.
    addAndWait(*w.f.window, {mod});
    ASSERT_EQ(w.f.prompts->helpButtons, QStringList{"Help"});
    EXPECT_TRUE(w.f.prompts->messages.last().contains("No .moi file"))
        << w.f.prompts->messages.join('|').toStdString();
    EXPECT_TRUE(w.f.desktop->opened.isEmpty());

    // Help pressed: the topic's page at its anchor.
    w.f.window->onClearClicked();
    w.f.prompts->askForManual = true;
    addAndWait(*w.f.window, {mod});
    ASSERT_EQ(w.f.desktop->opened.size(), 1);
    expectPageWithAnchor(w.f.desktop->opened.last(), kHelp + "/en/moi.html", "moi-missing");
}

TEST(ManualFromWindow, AMissingManualIsReportedWithWhereItWasLookedFor)
{
    QTemporaryDir empty;
    ManualWindow w(empty.path());
    w.helpFile();
    EXPECT_TRUE(w.f.desktop->opened.isEmpty());
    ASSERT_EQ(w.f.prompts->messages.size(), 1);
    EXPECT_EQ(w.f.prompts->messages.last(),
              "The manual was not found: " + empty.path() + "/en/index.html");
}

TEST(ManualFromWindow, TimeFormatHelpButtonAndRefusalOpenTheirTopics)
{
    ManualWindow w;
    OptionsWindow options;
    OptionsPrompts prompts;
    QStringList shown;
    prompts.showMessage = [&shown](QWidget *, const QString &text) { shown << text; };
    prompts.openManual = [&w](QWidget *, const QString &topic, QString *missing) {
        return w.f.window->openManual(topic, missing);
    };
    options.setPrompts(prompts);
    options.setLanguage(LanguageSlot::English);
    options.findChild<QToolButton *>(QStringLiteral("sSpeedButton1"))->click();
    ASSERT_EQ(w.f.desktop->opened.size(), 1);
    expectPageWithAnchor(w.f.desktop->opened.last(), kHelp + "/en/timeformat.html", "tokens");
    EXPECT_TRUE(shown.isEmpty());

    // Without the manual the window says where it looked, in its own words.
    ManualWindow bare(QStringLiteral("/nonexistent/help"));
    prompts.openManual = [&bare](QWidget *, const QString &topic, QString *missing) {
        return bare.f.window->openManual(topic, missing);
    };
    options.setPrompts(prompts);
    options.onTimeFormatHelpClicked();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last(), "The manual was not found: /nonexistent/help/en/timeformat.html");
}
