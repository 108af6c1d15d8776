#pragma once
// The scrambling of item identifiers in language pack files: a rolling-key XOR over the UTF-8
// bytes, written in a base64 alphabet without padding. The seed and the two constants are fixed;
// packs written by a build with other values cannot be read.

#include <optional>

#include <QString>

namespace marvane::packcipher {

QString scramble(const QString &identifier);
// Nothing when the text is not a scrambled identifier (bad characters or length, bytes that are
// not UTF-8).
std::optional<QString> unscramble(const QString &text);

} // namespace marvane::packcipher
