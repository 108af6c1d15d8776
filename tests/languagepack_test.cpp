/*
 * Follows a translated text from the built-in three-language tables to a window on screen. Tables
 * are exported as one ini file per language slot, keyed by scrambled identifiers; the files are
 * found again and read back, and a dispatcher lays their texts over the tables of registered
 * windows. Marker files and the desktop locale choose the language of a first start. Tests that
 * touch files use temporary folders of their own, so they leave nothing behind for one another and
 * can run in any order.
 */
#include "i18n/languagepack.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/datetime.h"
#include "i18n/edition.h"
#include "i18n/languagedispatcher.h"
#include "i18n/packcipher.h"
#include "i18n/shelltexts.h"

using namespace marvane;

namespace {

// The three texts of an item stand in slot order: Simplified Chinese, English, Traditional
// Chinese. Two Traditional texts are empty, which the export and fallback checks below rely on.
std::map<QString, MessageTable> sampleTables()
{
    std::map<QString, MessageTable> tables;
    tables["Tmain"] = MessageTable{
        {"ID_10", {"嵌入工作结束.", "Job finished.", "嵌入工作結束."}},
        {"3", {"     总时长：", "     Total duration:", ""}},
        {"ID_TimeAdjust_hint", {"第一行\n第二行 #Time_zone_value#", "line 1\nline 2", ""}},
        {"run_btn.Caption", {"开始嵌入", "Start Inlay", "開始嵌入"}},
        {"lvFiles.Hint", {"双击播放", "Double-click to play \\R", "雙擊播放"}},
    };
    tables["Toption_frm"] = MessageTable{{"Caption", {"参数设置", "Settings", "參數設置"}}};
    return tables;
}

} // namespace

TEST(PackCipher, RoundTripsIdentifiersOfEveryLength)
{
    // The ids give all three remainders of a byte count divided by 3, and add multi-byte
    // characters, a leading byte order mark that must not get lost, and a long text.
    const QString ids[] = {"T",
                           "Tm",
                           "Tma",
                           "Tmain.ID_10",
                           "Tmain.ID_TimeAdjust_hint",
                           "Toption_frm.RzGroupBox2.Hint",
                           "Tmain.语言",
                           QChar(0xFEFF) + QStringLiteral("Tmain.ID_10"),
                           QString(300, QLatin1Char('x'))};
    for (const QString &id : ids) {
        const QString s = packcipher::scramble(id);
        const qsizetype bytes = id.toUtf8().size();
        // Three bytes become four characters; one or two left over become two or three, without
        // padding. Tmain.ID_10 has 11 bytes: 11 / 3 * 4 = 12 for the whole groups, plus 2 + 1 for
        // the rest, gives 15.
        EXPECT_EQ(s.size(), bytes / 3 * 4 + (bytes % 3 ? bytes % 3 + 1 : 0)) << id.toStdString();
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]+$").match(s).hasMatch()) << s.toStdString();
        EXPECT_NE(s, id);
        EXPECT_EQ(packcipher::unscramble(s), id);
    }
    // The rolling key makes a byte's cipher depend on what came before it.
    EXPECT_NE(packcipher::scramble("AB").left(2), packcipher::scramble("BB").left(2));
}

// A round trip still passes when both directions change together; comparing with a fixed scrambled
// text catches that.
TEST(PackCipher, PinnedSeedAndConstants)
{
    // The shipped packs are written with these values; a changed seed or constant breaks them.
    EXPECT_EQ(packcipher::scramble("Tmain.ID_10"), QStringLiteral("Osjk2zau0Asl4qL"));
}

TEST(PackCipher, RejectsTextsScrambleNeverWrites)
{
    // Lengths 1 and 5 leave a single character over, which cannot hold a byte. The padding sign
    // and the space are outside the alphabet. A/ has a valid length, but two characters carry 12
    // bits for one byte, and the spare bits are not zero in the usual Base64 values; AAAAB/ ends
    // the same way after a whole group.
    for (const char *bad : {"", "A", "ABCDE", "AB=C", "AB C", "A/", "AAAAB/"})
        EXPECT_FALSE(packcipher::unscramble(bad).has_value()) << bad;
}

TEST(Edition, MarkerTableAndWhatItSelects)
{
    // English needs its marker alone; with both markers or neither, Chinese wins. One marker is
    // written empty and the other with a byte in it, since presence is what counts.
    struct Case
    {
        bool cn, en;
        Edition edition;
    } cases[] = {{true, true, Edition::Chinese},
                 {false, false, Edition::Chinese},
                 {true, false, Edition::Chinese},
                 {false, true, Edition::English}};
    for (const Case &c : cases) {
        // A fresh folder per row keeps the markers of one row out of the next.
        QTemporaryDir dir;
        if (c.cn)
            writeAll(dir.filePath(kChineseMarkerFile), "");
        if (c.en)
            writeAll(dir.filePath(kEnglishMarkerFile), "x");
        EXPECT_EQ(editionFromMarkers(dir.path()), c.edition) << c.cn << c.en;
    }
    EXPECT_EQ(defaultLanguageName(Edition::Chinese), "中文简体");
    EXPECT_EQ(defaultLanguageName(Edition::English), "English");

    // zhHant asks for the Traditional script together with Singapore, so it has to reach the
    // Traditional slot without naming Taiwan, Hong Kong or Macao.
    const QLocale zhCN(QLocale::Chinese, QLocale::China), zhTW(QLocale::Chinese, QLocale::Taiwan),
        zhHK(QLocale::Chinese, QLocale::HongKong), zhMO(QLocale::Chinese, QLocale::Macao),
        zhHant(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Singapore),
        de(QLocale::German, QLocale::Germany);
    // The edition outranks the locale: English stays English on a zh_CN desktop. Under the Chinese
    // edition the locale only picks between the two Chinese slots, and German falls to Simplified.
    EXPECT_EQ(ownLanguageSlot(Edition::English, zhCN), LanguageSlot::English);
    EXPECT_EQ(ownLanguageSlot(Edition::Chinese, zhCN), LanguageSlot::SimplifiedChinese);
    EXPECT_EQ(ownLanguageSlot(Edition::Chinese, de), LanguageSlot::SimplifiedChinese);
    for (const QLocale &l : {zhTW, zhHK, zhMO, zhHant})
        EXPECT_EQ(ownLanguageSlot(Edition::Chinese, l), LanguageSlot::TraditionalChinese)
            << l.name().toStdString();
}

TEST(Edition, FirstStartFollowsTheDesktopLanguageUnlessAMarkerDecides)
{
    struct Case
    {
        bool cn, en;
        const char *desktop;
        const char *pack;
    };
    // Without a marker, a desktop that is not Chinese starts in English, unlike ownLanguageSlot
    // above, where the Chinese edition gives German the Simplified slot. A marker silences the
    // locale: zh_TW with the Chinese marker still starts in Simplified.
    const Case cases[] = {
        {false, false, "zh_CN", "中文简体"}, {false, false, "zh_SG", "中文简体"},
        {false, false, "zh_TW", "中文繁體"}, {false, false, "zh_HK", "中文繁體"},
        {false, false, "zh_MO", "中文繁體"}, {false, false, "zh", "中文简体"},
        {false, false, "en_US", "English"},  {false, false, "de_DE", "English"},
        {false, false, "C", "English"},      {true, false, "en_US", "中文简体"},
        {true, false, "zh_TW", "中文简体"},  {false, true, "zh_CN", "English"},
        {true, true, "de_DE", "中文简体"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        if (c.cn)
            writeAll(dir.filePath(kChineseMarkerFile), "");
        if (c.en)
            writeAll(dir.filePath(kEnglishMarkerFile), "");
        EXPECT_EQ(firstStartLanguageName(dir.path(), QLocale(QLatin1String(c.desktop))),
                  QString::fromUtf8(c.pack))
            << c.desktop << " markers " << c.cn << c.en;
    }
}

TEST(LanguagePacks, DiscoveryWalksSubfoldersAndNeedsAName)
{
    // Three of the six files qualify. The upper-case extension is accepted, while a missing name,
    // an empty name and a .txt extension each rule a file out.
    QTemporaryDir dir;
    const QString langs = dir.filePath("Languages");
    writeAll(langs + "/Deutsch.INI", "; comment\n\n\n[Language]\nname=Deutsch\n");
    writeAll(langs + "/more/English.ini", "[Language]\nname=English\n");
    writeAll(langs + "/noname.ini", "[Language]\n[Strings]\nabc=x\n");
    writeAll(langs + "/emptyname.ini", "[Language]\nname=\n");
    writeAll(langs + "/readme.txt", "[Language]\nname=Readme\n");
    const char16_t utf16[] = u"[Language]\r\nname=中文繁體\r\n";
    // The array holds UTF-16 in host byte order, which agrees with the FF FE mark on a
    // little-endian machine. Subtracting 2 drops the terminating zero character.
    writeAll(langs + "/utf16.ini",
             QByteArray("\xFF\xFE", 2)
                 + QByteArray(reinterpret_cast<const char *>(utf16), sizeof utf16 - 2));

    const QList<PackEntry> packs = findLanguagePacks(langs);
    const QList<PackEntry> expected{{"Deutsch", langs + "/Deutsch.INI"},
                                    {"English", langs + "/more/English.ini"},
                                    {"中文繁體", langs + "/utf16.ini"}};
    // Subfolders are searched as they are met, their packs listed before the folder's own.
    ASSERT_EQ(packs.size(), 3);
    // The index mapping swaps the first two expectations: position 0 wants English from the
    // subfolder, position 1 Deutsch, position 2 stays.
    for (int i : {0, 1, 2}) {
        const PackEntry &want = expected[i == 0 ? 1 : i == 1 ? 0 : 2];
        EXPECT_EQ(packs[i].name, want.name);
        EXPECT_EQ(packs[i].path, want.path);
    }

    EXPECT_TRUE(findLanguagePacks(dir.filePath("missing")).isEmpty());
}

TEST(LanguagePacks, ExportWritesOnePackPerSlotThatReadsBack)
{
    QTemporaryDir dir;
    const auto tables = sampleTables();
    QString error;
    const auto written = exportLanguagePacks(tables, dir.filePath("out"), &error);
    ASSERT_TRUE(written.has_value()) << error.toStdString();
    ASSERT_EQ(written->size(), 3);

    const auto packs = findLanguagePacks(dir.filePath("out"));
    QStringList names;
    for (const auto &p : packs)
        names << p.name;
    EXPECT_EQ(names, QStringList({"English", "中文简体", "中文繁體"}));

    const auto en = readLanguagePack(dir.filePath("out/English.ini"));
    ASSERT_TRUE(en.has_value());
    EXPECT_EQ(en->name, "English");
    EXPECT_EQ(en->unreadableLines, 0);
    // Five Tmain items and one of Toption_frm, as none of the English texts is empty.
    EXPECT_EQ(en->texts.size(), 6);
    // The five leading blanks belong to the text, so reading must not trim values.
    EXPECT_EQ(en->texts.value("Tmain.3"), "     Total duration:");
    EXPECT_EQ(en->texts.value("Tmain.ID_TimeAdjust_hint"), "line 1\nline 2");
    // The C++ literal is a backslash followed by R; both characters must come back as they were,
    // although the line break in the text before has to survive the one-line ini format too.
    EXPECT_EQ(en->texts.value("Tmain.lvFiles.Hint"), "Double-click to play \\R");
    EXPECT_EQ(en->texts.value("Toption_frm.Caption"), "Settings");

    // Empty Traditional texts are left out of that pack.
    const auto tw = readLanguagePack(dir.filePath("out/中文繁體.ini"));
    ASSERT_TRUE(tw.has_value());
    EXPECT_FALSE(tw->texts.contains("Tmain.3"));
    EXPECT_EQ(tw->texts.value("Tmain.run_btn.Caption"), "開始嵌入");

    // The file keeps the documented shape: comments, two empty lines, the Language section, and
    // no identifier in the clear.
    QFile f(dir.filePath("out/English.ini"));
    // Opened without text mode, so the checks for \n below see the line ends as they are on disk.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(";"));
    EXPECT_TRUE(text.contains("\n\n\n[Language]\nname=English\n"));
    EXPECT_TRUE(text.contains("[Multilines]\n"));
    EXPECT_TRUE(text.contains("[Hints]\n"));
    EXPECT_TRUE(text.contains("[Captions]\n"));
    EXPECT_FALSE(text.contains("ID_10"));

    // Lines that are no scrambled identifier are counted and skipped; the rest still reads.
    writeAll(dir.filePath("out/broken.ini"),
             text.toUtf8() + "\n[Strings]\nnot scrambled=x\n!!!!=y\nno equals sign\n");
    // Of the three added lines two are counted: their keys hold a space or exclamation marks,
    // which scrambling never produces. The line without an equals sign has no key and does not
    // count.
    const auto broken = readLanguagePack(dir.filePath("out/broken.ini"));
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->unreadableLines, 2);
    EXPECT_EQ(broken->texts.size(), en->texts.size());
}

TEST(LanguagePacks, ExportReportsAnUnwritableFolder)
{
    QTemporaryDir dir;
    // A plain file stands where the export needs a folder, so file/sub cannot be created.
    writeAll(dir.filePath("file"), "x");
    QString error;
    EXPECT_FALSE(exportLanguagePacks(sampleTables(), dir.filePath("file/sub"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readLanguagePack(dir.filePath("nothing.ini"), &error));

    // A disk that fills part-way through a pack: the export fails and the pack written before
    // stays whole, never cut.
    const QString out = dir.filePath("full");
    ASSERT_TRUE(exportLanguagePacks(sampleTables(), out));
    const QByteArray before = readAll(QDir(out).filePath("English.ini"));
    // The pack must be larger than the limit below, or writing it would succeed and the check
    // would prove nothing.
    ASSERT_GT(before.size(), 200);
    {
        // The inner block ends the life of the limit before the pack is read again.
        const FileSizeLimit limit(200);
        // The failure above left a message here; without clearing it, the next check could pass on
        // the old text.
        error.clear();
        EXPECT_FALSE(exportLanguagePacks(sampleTables(), out, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(QDir(out).filePath("English.ini")), before);
}

TEST(LanguageDispatcher, AppliesAPackToEveryLinkedWindow)
{
    QTemporaryDir dir;
    auto tables = sampleTables();
    ASSERT_TRUE(exportLanguagePacks(tables, dir.path()));
    auto english = readLanguagePack(dir.filePath("English.ini"));
    ASSERT_TRUE(english);
    // A line naming no known item, and one that is not a scrambled identifier at all.
    english->texts.insert("Tmain.no_such_id", "ghost");
    // No table is registered under Tnowindow, so this text has nowhere to go and must do no harm.
    english->texts.insert("Tnowindow.ID_10", "ghost");

    LanguageDispatcher dispatcher;
    // Held by pointer so that the test can destroy this owner half-way, as closing a window would.
    auto mainOwner = std::make_unique<QObject>();
    QObject optionsOwner;
    // Copies, because the dispatcher works on the registered tables while the originals stay as
    // source for a window opened later.
    MessageTable mainTable = tables["Tmain"];
    MessageTable optionsTable = tables["Toption_frm"];
    dispatcher.registerTable("Tmain", &mainTable, mainOwner.get());
    dispatcher.registerTable("Toption_frm", &optionsTable, &optionsOwner);
    EXPECT_EQ(LanguageDispatcher::shownText(mainTable, "ID_10"), "嵌入工作结束.");

    int changes = 0;
    bool switchingSeen = false;
    // The flag is sampled inside the signal: listeners must find isSwitching true while they run,
    // and it must be false again once applyPack returns. Two linked tables still give one signal.
    QObject::connect(&dispatcher, &LanguageDispatcher::languageChanged, [&] {
        ++changes;
        switchingSeen = dispatcher.isSwitching();
    });
    dispatcher.applyPack(*english);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(switchingSeen);
    EXPECT_FALSE(dispatcher.isSwitching());
    EXPECT_EQ(dispatcher.packName(), "English");
    EXPECT_EQ(LanguageDispatcher::shownText(mainTable, "ID_10"), "Job finished.");
    EXPECT_EQ(LanguageDispatcher::shownText(optionsTable, "Caption"), "Settings");
    // Applying a pack replaces texts of existing items and never adds the unknown ones.
    EXPECT_FALSE(mainTable.contains("no_such_id"));

    // A window opened later shows the applied pack at once.
    MessageTable lateTable = tables["Toption_frm"];
    QObject lateOwner;
    // The name is already taken by the options window; both tables stay linked under it.
    dispatcher.registerTable("Toption_frm", &lateTable, &lateOwner);
    EXPECT_EQ(LanguageDispatcher::shownText(lateTable, "Caption"), "Settings");

    // Items a pack lacks show the built-in text again, not the previous pack's.
    const auto tw = readLanguagePack(dir.filePath("中文繁體.ini"));
    ASSERT_TRUE(tw);
    dispatcher.applyPack(*tw);
    EXPECT_EQ(LanguageDispatcher::shownText(mainTable, "run_btn.Caption"), "開始嵌入");
    // Item 3 has no Traditional text, so the export left it out. It must show the Simplified text
    // here, not the English one applied just before.
    EXPECT_EQ(LanguageDispatcher::shownText(mainTable, "3"), "     总时长：");

    // A closed window is unlinked; applying afterwards does not touch its table.
    mainOwner.reset();
    // Three tables were registered and one owner is gone.
    EXPECT_EQ(dispatcher.linkedTableCount(), 2);
    dispatcher.applyBuiltin();
    EXPECT_EQ(LanguageDispatcher::shownText(optionsTable, "Caption"), "参数设置");
    // The built-in texts of Tmain remain available by name after its window has closed.
    EXPECT_EQ(dispatcher.builtinTables().at("Tmain").text("ID_10", LanguageSlot::SimplifiedChinese),
              "嵌入工作结束.");
}

TEST(ShellTexts, OffsetTextAndHint)
{
    struct Case
    {
        // Minutes, negative for zones ahead of UTC. The text drops the sign and pads the minutes:
        // 330 is 5 * 60 + 30, giving 5:30, and 45 gives 0:45.
        int bias;
        const char *text;
    } cases[] = {{-330, "5:30"}, {-480, "8:00"}, {0, "0:00"}, {300, "5:00"}, {-45, "0:45"}};
    for (const Case &c : cases)
        EXPECT_EQ(timeZoneOffsetText(c.bias), c.text) << c.bias;
    // The placeholder is matched without regard to case and replaced at both places.
    EXPECT_EQ(timeAdjustHint("差 #Time_zone_value# 小时，#TIME_ZONE_VALUE#", -330),
              "差 5:30 小时，5:30");
    EXPECT_EQ(mainWindowCaption("Marvane"), "Marvane  12.80");
}
