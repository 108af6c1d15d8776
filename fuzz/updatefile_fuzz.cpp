// The update file as the update server sends it, and the rules applied to what it holds.

#include <cstddef>
#include <cstdint>

#include <QUrl>

#include "fuzz_support.h"
#include "update/updatefile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace marvane;
    const QString defaultUrl = QStringLiteral("https://example.invalid/download");
    const UpdateInfo info = parseUpdateFile(fuzz::bytesOf(data, size), defaultUrl);
    FUZZ_CHECK(info.messages.size() == 3);
    (void)isNewerVersion(info.version, QStringLiteral("12.80"));
    (void)isNewerVersion(QStringLiteral("12.80"), info.version);
    // Only web addresses with a host may be opened from what the network sent.
    if (isOpenableDownloadUrl(info.url)) {
        const QString scheme = QUrl(info.url.trimmed()).scheme().toLower();
        FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }
    return 0;
}
