#pragma once
// What the fuzz targets share: the input in the forms the readers take, a scratch file for readers
// that only open paths, and a check whose failure ends the run the way a crash does.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace marvane::fuzz {

// The input without a copy: a read past its end is a read past libFuzzer's exact-size buffer,
// which the address sanitizer reports. (A QByteArray copy would hide one byte behind its
// terminating zero.)
QByteArray bytesOf(const uint8_t *data, size_t size);

// The input read as UTF-8, the way the program reads its text files.
QString textOf(const uint8_t *data, size_t size);

// A number made from every byte of the input, for targets that try one of several settings per
// input: any mutation may move it to another.
size_t pick(const uint8_t *data, size_t size);

// A private folder of this process, in memory (/dev/shm) when the system has one; made on first
// use and removed at exit.
QString scratchFolder();
// Replaces the process's scratch file with bytes and gives its path.
QString writeScratchFile(const QByteArray &bytes);
// The whole file, or an empty array when it cannot be read.
QByteArray fileBytes(const QString &path);

// Drops Qt's warnings: the readers log what they pass over, which would bury the fuzzer's output.
void quietQtMessages();

[[noreturn]] void checkFailed(const char *condition, const char *file, int line);

} // namespace marvane::fuzz

// A property of the reader that must hold for every input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::marvane::fuzz::checkFailed(#condition, __FILE__, __LINE__);                          \
    } while (false)
