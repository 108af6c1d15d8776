#include "settings/firststart.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/inifile.h"
#include "base/settingskeys.h"
#include "i18n/edition.h"
#include "settings/settingsstore.h"
#include "stamp/timeformat.h"

using namespace marvane;

namespace {

constexpr char kChildVariable[] = "MARVANE_FIRST_START_SETTINGS";

// The desktop's language is read once per process, from the environment: each case starts this
// test program again with its own LANG, and the child writes the settings file as the window
// does at its start.
void firstStartUnder(const QString &lang, const QString &settingsPath)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_CTYPE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QLatin1String(kChildVariable), settingsPath);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FirstStart.ChildWritesTheSettingsOfItsDesktop")});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

// The format the window's stamp would use: the settings file's, read as the window reads it.
QString stampFormatOf(const QString &settingsPath)
{
    Options options;
    SettingsInputs inputs;
    inputs.language = LanguageSlot::SimplifiedChinese; // the slot every window shows
    inputs.readOnly = true;
    loadSettings(settingsPath, true, options, inputs);
    return options.timeFormat;
}

} // namespace

TEST(FirstStart, ChildWritesTheSettingsOfItsDesktop)
{
    const QString path = qEnvironmentVariable(kChildVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the FirstStart cases under a chosen LANG";
    writeFirstStartSettings(path, desktopLanguage());
}

TEST(FirstStart, ANewSettingsFileTakesTheStampFormatOfTheDesktopLanguage)
{
    struct Case
    {
        const char *lang;
        const char *format;
        const char16_t *shown; // 13 May 2010, 14:05:09
    };
    const Case cases[] = {
        {"en_US.UTF-8", "yyyy-mm-dd hh:nn:ss", u"2010-05-13 14:05:09"},
        {"de_DE.UTF-8", "yyyy-mm-dd hh:nn:ss", u"2010-05-13 14:05:09"},
        {"zh_CN.UTF-8", "yyyy'年'mm'月'dd'日' hh:mm:ss", u"2010年05月13日 14:05:09"},
        {"zh_TW.UTF-8", "yyyy'年'mm'月'dd'日' hh:mm:ss", u"2010年05月13日 14:05:09"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        for (const bool emptiedByIni : {false, true}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("configx.ini"));
            if (emptiedByIni) {
                ASSERT_TRUE(IniFile::createEmptyUtf16(path));
            }
            firstStartUnder(QLatin1String(c.lang), path);
            const QString format = stampFormatOf(path);
            EXPECT_EQ(format, QString::fromUtf8(c.format)) << "emptied by ini: " << emptiedByIni;
            EXPECT_EQ(formatDateTime(format, *tryEncodeDateTime({2010, 5, 13, 14, 5, 9, 0}),
                                     RegionalSettings::english()),
                      QString::fromUtf16(c.shown));
        }
    }
}

TEST(FirstStart, AnExistingSettingsFileKeepsItsOwn)
{
    // One that names a format keeps it; one that names none keeps showing the format of its
    // earlier starts, whatever the desktop's language is now.
    struct Case
    {
        const char *name;
        QString section;
        QString key;
        QString value;
        QString format;
    };
    const Case cases[] = {
        {"its own format", inisection::kTime, inikey::kModel, QStringLiteral("dd'/'mm'/'yyyy"),
         QStringLiteral("dd'/'mm'/'yyyy")},
        {"no format, other settings", inisection::kLanguage, inikey::kDefaultName,
         QStringLiteral("English"), QStringLiteral("yyyy'年'mm'月'dd'日' hh:mm:ss")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("configx.ini"));
        {
            IniFile ini(path);
            ini.writeString(c.section, c.key, c.value);
            ASSERT_TRUE(ini.flush());
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        firstStartUnder(QStringLiteral("en_US.UTF-8"), path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_EQ(stampFormatOf(path), c.format);
    }
}
