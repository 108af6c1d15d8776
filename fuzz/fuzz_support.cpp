/*
 * Turns the fuzzer's raw bytes into Qt values or, for readers that open paths, into one file in a
 * folder made once per process. The first writeScratchFile call creates that folder through
 * scratchFolder. A failed setup or write aborts with a message, as a broken property does in
 * checkFailed, so the fuzzer stops there.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace marvane::fuzz {

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    // The array borrows the buffer, so it must not outlive data.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

size_t pick(const uint8_t *data, size_t size)
{
    // Starting from the size separates runs of zeros: one zero byte gives 31, two give 1922.
    size_t sum = size;
    for (size_t i = 0; i < size; ++i)
        sum = sum * 31 + data[i];
    return sum;
}

QString scratchFolder()
{
    // Tens of thousands of writes a minute: keep them off the disk when memory can take them.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        const QFileInfo info(shm);
        const QString base = info.isDir() && info.isWritable() ? shm : QDir::tempPath();
        auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/marvane-fuzz-XXXXXX"));
        if (!d->isValid()) {
            std::fprintf(stderr, "fuzz: cannot make a scratch folder under %s\n", qPrintable(base));
            std::abort();
        }
        return d;
    }();
    return dir->path();
}

QString writeScratchFile(const QByteArray &bytes)
{
    // The name is fixed, so each call overwrites the file behind any path returned earlier.
    const QString path = scratchFolder() + QStringLiteral("/input");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void quietQtMessages()
{
    // This replaces Qt's default handler, so a fatal message has to be printed here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
            std::abort();
        }
    });
}

void checkFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
    std::abort();
}

} // namespace marvane::fuzz
