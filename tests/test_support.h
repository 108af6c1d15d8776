#pragma once
// Helpers shared by the core tests: readable QString output in failures, and fixture locations.

#include <ostream>

#include <QString>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
