#include "base/regularfile.h"

#include <filesystem>
#include <system_error>

#include <QFile>

#include "base/nativename.h"

namespace marvane {

namespace {

std::filesystem::file_type typeOf(const QString &path)
{
    std::error_code ec;
    // The name's own bytes, so that a name that is no valid UTF-8 is looked at as it is.
    const std::filesystem::file_status status
        = std::filesystem::status(std::filesystem::path(fileNameBytes(path).toStdString()), ec);
    return ec ? std::filesystem::file_type::not_found : status.type();
}

} // namespace

bool isRegularFile(const QString &path)
{
    return !path.isEmpty() && typeOf(path) == std::filesystem::file_type::regular;
}

QString notRegularFileReason(const QString &path)
{
    using std::filesystem::file_type;
    switch (path.isEmpty() ? file_type::not_found : typeOf(path)) {
    case file_type::regular:
    case file_type::none:
    case file_type::not_found:
        return {};
    case file_type::directory:
        return QStringLiteral("a folder");
    case file_type::fifo:
        return QStringLiteral("a FIFO (named pipe)");
    case file_type::character:
        return QStringLiteral("a character device");
    case file_type::block:
        return QStringLiteral("a block device");
    case file_type::socket:
        return QStringLiteral("a socket");
    default:
        break;
    }
    return QStringLiteral("something other than a file");
}

std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes)
{
    if (maxBytes < 0 || !isRegularFile(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the cap tells a file that is too large from one that fits exactly, without
    // trusting size(), which is 0 for a device swapped in after the check.
    const QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace marvane
