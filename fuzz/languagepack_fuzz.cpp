// Language pack files: reading any file, the scrambled item names, and the export of what was read
// giving back the same texts.

#include <cstddef>
#include <cstdint>
#include <map>

#include <QDir>

#include "fuzz_support.h"
#include "i18n/languagepack.h"
#include "i18n/messages.h"
#include "i18n/packcipher.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace marvane;
    const QString path = fuzz::writeScratchFile(fuzz::bytesOf(data, size));
    const std::optional<LanguagePack> pack = readLanguagePack(path);
    FUZZ_CHECK(pack.has_value());

    // A scrambled name reads back only from the one spelling the scrambling writes.
    for (const QString &line : fuzz::textOf(data, size).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        if (const auto id = packcipher::unscramble(key))
            FUZZ_CHECK(packcipher::scramble(*id) == key);
        if (!line.isEmpty() && !line.contains(QChar(0)))
            FUZZ_CHECK(packcipher::unscramble(packcipher::scramble(line)) == line);
    }

    // Exporting the texts read and reading the export gives the same texts.
    std::map<QString, MessageTable> tables;
    QHash<QString, QString> exported;
    for (auto it = pack->texts.cbegin(); it != pack->texts.cend(); ++it) {
        const qsizetype dot = it.key().indexOf(QLatin1Char('.'));
        if (dot < 0 || it.value().isEmpty())
            continue;
        FUZZ_CHECK(unescapePackText(escapePackText(it.value())) == it.value());
        tables[it.key().left(dot)].set(it.key().mid(dot + 1), Text3{QString(), it.value(), {}});
        exported.insert(it.key(), it.value());
    }
    if (tables.empty())
        return 0;
    const QString folder = fuzz::scratchFolder() + QStringLiteral("/export");
    QString error;
    const auto files = exportLanguagePacks(tables, folder, &error);
    FUZZ_CHECK(files && files->size() == 1);
    const std::optional<LanguagePack> back = readLanguagePack(files->front());
    FUZZ_CHECK(back && back->unreadableLines == 0);
    FUZZ_CHECK(back->texts == exported);
    return 0;
}
