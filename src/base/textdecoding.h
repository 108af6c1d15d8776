#pragma once
// Text files the program reads (INI files, language packs): UTF-16 LE when they start with its
// byte-order mark, UTF-8 otherwise, with or without its mark. Pure functions, any thread.

#include <QByteArray>
#include <QString>

namespace marvane {

enum class TextEncoding { Utf8, Utf16Le };

inline constexpr char kUtf16LeBom[] = "\xFF\xFE";
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    // False when bytes had to be replaced, or the text holds NUL characters (binary content) or
    // unpaired surrogates: such a file must never be written back.
    bool clean = true;
};

DecodedText decodeText(QByteArray bytes);

} // namespace marvane
