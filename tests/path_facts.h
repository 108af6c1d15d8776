#pragma once
// The facts of a path that reading or writing must not change: its kind, mode and bytes.

#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "test_support.h"

struct PathFacts
{
    mode_t mode = 0;
    QByteArray bytes;
    bool operator==(const PathFacts &) const = default;
};

inline PathFacts factsOf(const QString &path)
{
    PathFacts facts;
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        facts.mode = info.st_mode;
    if (S_ISREG(facts.mode))
        facts.bytes = readAll(path);
    return facts;
}
