// Every English text a user reads: the English slot of every window's table, the shipped English
// pack, the English manual and the command line's help. They are spelled as a US English
// dictionary spells them (Debian's hunspell with hunspell-en-us; the program's own words are in
// english_words.dic beside this file), and they hold no Chinese character or full-width mark
// left over from the Chinese originals.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "i18n/languagepack.h"
#include "ui/options/optionsdialog.h"
#include "ui/shellservices.h"
#include "ui_fakes.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// A text with its origin, so that a failure says where to look.
struct EnglishText
{
    QString origin;
    QString text;
};

// The time formats offered in the options window are patterns ("yyyy-mm-dd"), not words.
bool isFormatList(const QString &id)
{
    return id.endsWith(QLatin1String("ComboBox1.Items"));
}

std::vector<EnglishText> tableTexts()
{
    QTemporaryDir data;
    qputenv("MARVANE_DATA_DIR", data.path().toUtf8());
    WindowFixture f;
    OptionsWindow options;
    ShellServices services(
        f.window.get(), ShellContext{f.dir.filePath("configx.ini"), data.path(), Edition::English});
    services.linkOptionsWindow(&options);
    std::vector<EnglishText> texts;
    for (const auto &[table, messages] : services.exportTables())
        for (const auto &[id, text3] : messages.entries())
            texts.push_back({table + QLatin1Char('.') + id, text3.en});
    qunsetenv("MARVANE_DATA_DIR");
    return texts;
}

std::vector<EnglishText> packTexts()
{
    const QString path = QStringLiteral(MARVANE_SOURCE_DIR "/Languages/English.ini");
    const auto pack = readLanguagePack(path);
    EXPECT_TRUE(pack) << path.toStdString();
    std::vector<EnglishText> texts;
    if (pack)
        for (auto it = pack->texts.cbegin(); it != pack->texts.cend(); ++it)
            texts.push_back({QStringLiteral("English.ini ") + it.key(), it.value()});
    return texts;
}

// The words a reader sees on a page: code, commands and sample output are left out, and so
// are the names of the other editions, written in their own language (lang="zh-CN").
QString visibleText(QString html)
{
    static const QRegularExpression verbatim(
        QStringLiteral("<(code|pre|kbd|samp|style|script)\\b[^>]*>.*?</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression otherLanguage(
        QStringLiteral("<(\\w+)\\b[^>]*\\blang=\"zh[^\"]*\"[^>]*>.*?</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    html.replace(otherLanguage, QStringLiteral(" "));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    html.replace(verbatim, QStringLiteral(" "));
    html.replace(tag, QStringLiteral(" "));
    QString text;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        text += html.mid(last, m.capturedStart() - last);
        const bool hex = !m.captured(1).isEmpty();
        text += QChar(char16_t(m.captured(2).toUInt(nullptr, hex ? 16 : 10)));
        last = m.capturedEnd();
    }
    text += html.mid(last);
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "));
}

std::vector<EnglishText> manualTexts()
{
    std::vector<EnglishText> texts;
    const QDir folder(QStringLiteral(MARVANE_SOURCE_DIR "/help/en"));
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    EXPECT_FALSE(pages.isEmpty());
    for (const QString &page : pages) {
        QFile file(folder.filePath(page));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        texts.push_back(
            {QStringLiteral("help/en/") + page, visibleText(QString::fromUtf8(file.readAll()))});
    }
    return texts;
}

std::vector<EnglishText> commandLineHelp()
{
    std::vector<EnglishText> texts;
    const QString program = QStringLiteral(MARVANE_TOOLS_DIR "/marvane");
    for (const QStringList &args :
         {QStringList{"--help"}, QStringList{"probe", "--help"}, QStringList{"embed", "--help"},
          QStringList{"subtitles", "--help"}, QStringList{"ini", "--help"}}) {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000)) << args.join(' ').toStdString();
        texts.push_back({QStringLiteral("marvane ") + args.join(QLatin1Char(' ')),
                         QString::fromUtf8(p.readAllStandardOutput())});
    }
    return texts;
}

std::vector<EnglishText> everyEnglishText()
{
    std::vector<EnglishText> all = tableTexts();
    for (auto part : {packTexts(), manualTexts(), commandLineHelp()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Chinese characters, CJK punctuation (、。「」《》 and the ideographic space) and the full-width
// forms of ASCII marks (，：！（）).
bool isChineseOrFullWidth(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

TEST(EnglishTexts, HoldNoChineseCharacterOrFullWidthMark)
{
    QStringList found;
    for (const EnglishText &t : everyEnglishText()) {
        const QList<uint> text = t.text.toUcs4();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (isChineseOrFullWidth(text[i])) {
                const qsizetype from = std::max<qsizetype>(0, i - 30);
                found << t.origin + QStringLiteral(": ...")
                             + QString::fromUcs4(reinterpret_cast<const char32_t *>(text.data())
                                                     + from,
                                                 std::min<qsizetype>(60, text.size() - from))
                                   .simplified();
                break;
            }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

TEST(EnglishTexts, AreSpelledAsTheDictionarySpellsThem)
{
    const QString hunspell = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
    ASSERT_FALSE(hunspell.isEmpty()) << "hunspell is missing: run scripts/setup.sh";
    std::vector<EnglishText> texts = everyEnglishText();
    // Paths, variables and key names are not words: "~/.config/...", "XDG_CONFIG_HOME", "Ctrl+C".
    static const QRegularExpression notWords(QStringLiteral("\\S*\\w[/_$+=]\\S*"));
    QString all;
    for (const EnglishText &t : texts)
        if (!isFormatList(t.origin))
            all += QString(t.text).replace(notWords, QStringLiteral(" ")) + QLatin1Char('\n');
    QProcess p;
    p.start(hunspell, {"-d", "en_US", "-i", "UTF-8", "-p",
                       QStringLiteral(MARVANE_SOURCE_DIR "/tests/ui/english_words.dic"), "-l"});
    ASSERT_TRUE(p.waitForStarted());
    p.write(all.toUtf8());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList words
        = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    words.removeDuplicates();
    // Each word with the texts it is in, so that it can be found.
    QStringList misspelled;
    for (const QString &word : words) {
        QStringList origins;
        const QRegularExpression whole(
            QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
        for (const EnglishText &t : texts)
            if (!isFormatList(t.origin) && t.text.contains(whole))
                origins << t.origin;
        misspelled << word + QStringLiteral(" in ") + origins.join(QStringLiteral(", "));
    }
    EXPECT_TRUE(misspelled.isEmpty()) << misspelled.join('\n').toStdString();
}

TEST(EnglishTexts, ShippedPackSaysWhatTheBuiltInTableSays)
{
    // The English edition without its pack shows the table; with it, the pack. A text changed
    // in one and not the other reads differently depending on the install.
    QTemporaryDir out;
    {
        QTemporaryDir data;
        qputenv("MARVANE_DATA_DIR", data.path().toUtf8());
        WindowFixture f;
        OptionsWindow options;
        ShellServices services(f.window.get(), ShellContext{f.dir.filePath("configx.ini"),
                                                            data.path(), Edition::English});
        services.linkOptionsWindow(&options);
        ASSERT_TRUE(services.exportPacks(out.path(), nullptr));
        qunsetenv("MARVANE_DATA_DIR");
    }
    const auto built = readLanguagePack(QDir(out.path()).filePath("English.ini"));
    const auto shipped
        = readLanguagePack(QStringLiteral(MARVANE_SOURCE_DIR "/Languages/English.ini"));
    ASSERT_TRUE(built && shipped);
    QStringList differing;
    for (auto it = built->texts.cbegin(); it != built->texts.cend(); ++it)
        if (shipped->texts.value(it.key()) != it.value())
            differing << it.key() + QStringLiteral(": \"") + shipped->texts.value(it.key())
                             + QStringLiteral("\" in the pack, \"") + it.value()
                             + QStringLiteral("\" in the table");
    EXPECT_TRUE(differing.isEmpty()) << differing.join('\n').toStdString();
}
